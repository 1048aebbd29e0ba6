#!/usr/bin/env bash
# Builds Kalvo and runs lut_bench.py, Kalvo's LUTs through Python beside OpenImageIO.
# Installs OpenImageIO's Python module (Debian python3-openimageio) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/install_openimageio.sh
bash scripts/build.sh release >/dev/null
PYTHONPATH="$PWD/build/release/python:$PWD/bench${PYTHONPATH:+:$PYTHONPATH}" /usr/bin/python3 bench/lut_bench.py "$@"
