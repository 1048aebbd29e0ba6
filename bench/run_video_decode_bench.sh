#!/usr/bin/env bash
# Times VideoDecoder beside PyAV on a 100-frame 1920x1080 H.264 file made with ffmpeg.
# Installs PyAV (Debian python3-av) when it is missing. Usage: run_video_decode_bench.sh [REPEATS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/install_pyav.sh
bash scripts/build.sh release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 100 -c:v libx264 -pix_fmt yuv420p \
  "$work/movie.mp4"
PYTHONPATH="$PWD/build/release/python:$PWD/bench" /usr/bin/python3 bench/video_decode_bench.py "$work/movie.mp4" "$@"
