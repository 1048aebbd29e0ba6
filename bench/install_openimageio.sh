#!/usr/bin/env bash
# Installs OpenImageIO's Python module (Debian python3-openimageio), the benchmarks' reference, when it is missing.
set -euo pipefail
if ! /usr/bin/python3 -c "import OpenImageIO" 2>/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then apt=(apt-get); else apt=(sudo apt-get); fi
  # Another apt run may hold the lock: wait for it instead of failing.
  "${apt[@]}" -o DPkg::Lock::Timeout=600 install -y --no-install-recommends python3-openimageio >/dev/null
fi
