#!/usr/bin/env bash
# Builds the module and runs tile_assembler_bench.py: TileAssembler beside reading every tile and
# writing the frame in one WriteToFile, time and peak memory (REPEATS, default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null
PYTHONPATH="$PWD/build/release/python" /usr/bin/python3 bench/tile_assembler_bench.py "$@"
