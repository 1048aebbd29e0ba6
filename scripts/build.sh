#!/usr/bin/env bash
# Configures and builds one build tree: build.sh release | sanitize
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
case "$kind" in
  release)  flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DKALVO_SANITIZE=ON -DKALVO_BUILD_BENCH=OFF) ;;
  *) echo "usage: build.sh release|sanitize" >&2; exit 2 ;;
esac
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" >/dev/null
cmake --build "build/$kind" -j"${KALVO_JOBS:-$(nproc)}"
