#!/usr/bin/env bash
# Builds the module and runs mxf_writer_bench.py: 250 frames of 1920x1080 DNxHD 1237 into an Avid
# OP-Atom MXF file through VideoEncoder, beside the ffmpeg CLI's mxf_opatom muxer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null
PYTHONPATH="$PWD/build/release/python${PYTHONPATH:+:$PYTHONPATH}" /usr/bin/python3 bench/mxf_writer_bench.py "$@"
