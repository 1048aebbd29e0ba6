#!/usr/bin/env bash
# Builds the module and runs video_encoder_bench.py: 100 frames of 1920x1080 from Images to H.264
# through VideoEncoder, beside the ffmpeg CLI and PyAV with the same libx264 settings. Installs
# PyAV (Debian python3-av) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/install_pyav.sh
bash scripts/build.sh release >/dev/null
PYTHONPATH="$PWD/build/release/python${PYTHONPATH:+:$PYTHONPATH}" /usr/bin/python3 bench/video_encoder_bench.py "$@"
