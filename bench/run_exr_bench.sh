#!/usr/bin/env bash
# Builds and runs exr_bench, Kalvo's OpenEXR reading and writing side by side with OpenImageIO.
# Installs OpenImageIO's Python module (Debian python3-openimageio) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/install_openimageio.sh
bash scripts/build.sh release >/dev/null
build/release/bench/exr_bench "$@"
