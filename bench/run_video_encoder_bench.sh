#!/usr/bin/env bash
# Builds the module and runs video_encoder_bench.py: 100 frames of 1920x1080 from Images to H.264
# through VideoEncoder, beside the ffmpeg CLI and PyAV with the same libx264 settings. Installs
# PyAV (Debian python3-av) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! /usr/bin/python3 -c "import av" 2>/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then apt=(apt-get); else apt=(sudo apt-get); fi
  "${apt[@]}" -o DPkg::Lock::Timeout=600 install -y --no-install-recommends python3-av >/dev/null
fi
bash scripts/build.sh release >/dev/null
PYTHONPATH="$PWD/build/release/python${PYTHONPATH:+:$PYTHONPATH}" /usr/bin/python3 bench/video_encoder_bench.py "$@"
