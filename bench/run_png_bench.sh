#!/usr/bin/env bash
# Builds and runs png_bench, Kalvo's PNG reading and writing beside ImageMagick alone and Pillow
# (Debian python3-pil, installed by scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null
build/release/bench/png_bench "$@"
