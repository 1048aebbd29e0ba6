#!/usr/bin/env bash
# Sets up, builds Kalvo and runs a short demo of its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
PYTHONPATH="$PWD/build/release/python" /usr/bin/python3 examples/demo.py
