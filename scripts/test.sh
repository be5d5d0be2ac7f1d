#!/usr/bin/env bash
# Runs every test: the native build, then the 32-bit and the 64-bit Windows builds under
# Wine, then the further presets listed below: the sanitizer builds, the aarch64 build under
# qemu-user, "fuzz", the fuzz targets for a bounded time each (scripts/fuzz.sh), and
# "reproducible", two builds of the libraries, tools and packages from copies of the source
# at different paths, compared byte for byte (scripts/reproducible.sh), and "wasm", the
# JavaScript package in WebAssembly, tested in Node.js and in headless browsers.
# Installs what is missing first when run as root.
# Usage: scripts/test.sh [PRESET...]      (default: every preset below)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(native win32 win64 asan tsan aarch64 fuzz reproducible wasm)
fi

scripts/install-deps.sh all

failed=()
for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  if [ "$preset" = fuzz ]; then
    run=(scripts/fuzz.sh)
  elif [ "$preset" = reproducible ]; then
    run=(scripts/reproducible.sh)
  else
    run=(cmake --workflow --preset "$preset")
  fi
  if ! "${run[@]}"; then
    failed+=("$preset")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "failed presets: ${failed[*]}" >&2
  exit 1
fi
echo "all presets passed: ${presets[*]}"
