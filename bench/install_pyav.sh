#!/usr/bin/env bash
# Installs PyAV (Debian python3-av), the video benchmarks' reference, when it is missing.
set -euo pipefail
if ! /usr/bin/python3 -c "import av" 2>/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then apt=(apt-get); else apt=(sudo apt-get); fi
  # Another apt run may hold the lock: wait for it instead of failing.
  "${apt[@]}" -o DPkg::Lock::Timeout=600 install -y --no-install-recommends python3-av >/dev/null
fi
