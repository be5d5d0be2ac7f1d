#!/usr/bin/env bash
# Runs every test: the native build, then the 32-bit Windows build under Wine, then the
# further presets listed below. Installs what is missing first when run as root.
# Usage: scripts/test.sh [PRESET...]      (default: every preset below)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(native win32)
fi

scripts/install-deps.sh all

failed=()
for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  if ! cmake --workflow --preset "$preset"; then
    failed+=("$preset")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "failed presets: ${failed[*]}" >&2
  exit 1
fi
echo "all presets passed: ${presets[*]}"
