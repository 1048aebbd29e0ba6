#!/usr/bin/env bash
# Builds and runs image_ops_bench, Kalvo's image operators side by side with OpenImageIO, then
# python_image_ops.py, Kalvo's Python Image methods beside OpenImageIO's Python calls.
# Installs OpenImageIO's Python module (Debian python3-openimageio) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/install_openimageio.sh
bash scripts/build.sh release >/dev/null
build/release/bench/image_ops_bench "$@"
PYTHONPATH="$PWD/build/release/python" /usr/bin/python3 bench/python_image_ops.py "$@"
