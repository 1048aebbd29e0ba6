#!/usr/bin/env bash
# Sets up, builds and runs every test: a release build (C++ and Python tests), then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (C++ tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${KALVO_JOBS:-$(nproc)}

bash scripts/build.sh release
ctest --test-dir build/release --output-on-failure -j"$jobs"
KALVO_PYTHON_DIR="$PWD/build/release/python" /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/python

bash scripts/build.sh sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"
