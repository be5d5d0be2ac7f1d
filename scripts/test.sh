#!/usr/bin/env bash
# Runs every test: the native build, then the 32-bit and the 64-bit Windows builds under
# Wine, then the further presets listed below: the sanitizer builds, the aarch64 build under
# qemu-user, "fuzz", the fuzz targets for a bounded time each (scripts/fuzz.sh), and
# "reproducible", two builds of the libraries, tools and packages from copies of the source
# at different paths, compared byte for byte (scripts/reproducible.sh), and "wasm", the
# JavaScript package in WebAssembly, tested in Node.js and in headless browsers, and
# "debian13", scripts/demo.sh and this script's native, wasm and win32 presets in a Debian
# 13 root made with mmdebstrap, on a fresh clone of HEAD (scripts/debian13.sh; root only).
# Installs what is missing first when run as root.
# Usage: scripts/test.sh [PRESET...]      (default: every preset below)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(native win32 win64 asan tsan aarch64 fuzz reproducible wasm debian13)
fi

scripts/install-deps.sh all

failed=()
for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  if [ "$preset" = fuzz ]; then
    run=(scripts/fuzz.sh)
  elif [ "$preset" = reproducible ]; then
    run=(scripts/reproducible.sh)
  elif [ "$preset" = debian13 ]; then
    run=(scripts/debian13.sh)
  else
    run=(cmake --workflow --preset "$preset")
  fi
  if ! "${run[@]}"; then
    failed+=("$preset")
  fi
done

# A failed preset's tests are run once more, with their output, so that the end of the log
# says which tests failed and why, and whether they fail again; the preset stays failed.
failed_tests=()
for preset in "${failed[@]}"; do
  list="build/$preset/Testing/Temporary/LastTestsFailed.log"
  [ -s "$list" ] || continue
  failed_tests+=("$preset: $(cut -d: -f2 "$list" | tr '\n' ' ')")
  echo "=== $preset: the failed tests once more ===" >&2
  ctest --test-dir "build/$preset" --rerun-failed --output-on-failure >&2 || true
done

if [ ${#failed[@]} -ne 0 ]; then
  for line in "${failed_tests[@]}"; do
    echo "failed tests of $line" >&2
  done
  echo "failed presets: ${failed[*]}" >&2
  exit 1
fi
echo "all presets passed: ${presets[*]}"
