#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (fuzz/CMakeLists.txt) and runs each for
# a bounded time, from the seed corpus in fuzz/corpus/, which both targets share (left
# untouched: new inputs go to the build folder). Fails on any crash, sanitizer report or
# model mismatch; the input that failed is left in build/fuzz/ as crash-* or leak-*.
# Usage: scripts/fuzz.sh [TARGET...]    (default: every target)
#   ORV_FUZZ_SECONDS   run time of each target (default 60)
#   ORV_FUZZ_JOBS      parallel fuzzing processes for each target (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${ORV_FUZZ_SECONDS:-60}
jobs=${ORV_FUZZ_JOBS:-1}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(reader recover)
fi

scripts/install-deps.sh fuzz
build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_all -j 8

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
failed=()
for t in "${targets[@]}"; do
  echo "=== fuzz_$t: ${seconds}s ==="
  work="$build/corpus-$t"
  mkdir -p "$work"
  if ! (cd "$build" && "./fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -max_len=4096 -print_final_stats=1 -jobs="$jobs" -workers="$jobs" \
          "corpus-$t" ../../fuzz/corpus); then
    failed+=("fuzz_$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing passed: ${targets[*]}"
