#!/usr/bin/env bash
# Sets up, builds and runs every test: a release build (C++ and Python tests), then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (C++ and Python tests again).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${KALVO_JOBS:-$(nproc)}

# pytest over the module of one build tree: run_pytest KIND [VAR=value...] [-- pytest options...]
run_pytest() {
  local kind=$1 vars=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
  [ $# -eq 0 ] || shift
  env "${vars[@]}" KALVO_PYTHON_DIR="$PWD/build/$kind/python" \
    /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/python "$@"
}

bash scripts/build.sh release
ctest --test-dir build/release --output-on-failure -j"$jobs"
run_pytest release

bash scripts/build.sh sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# The interpreter is not built with the sanitizers: their runtimes are preloaded, and the
# interpreter's own allocations are not checked for leaks. A report aborts the process, and child
# interpreters that tests start inherit the settings. Standard error is left uncaptured so that a
# report reaches the log even when it ends the run.
run_pytest sanitize \
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)" \
  KALVO_SANITIZED=1 -- --capture=sys
