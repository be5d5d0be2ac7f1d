#!/usr/bin/env bash
# Builds the benchmarks (bench/, Release, native) and runs them: every export against its
# floor, measured in the same run, with the ratios at the end. Not part of the tests.
# Usage: scripts/bench.sh [benchmark options, e.g. --benchmark_filter=recover]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh native
build=build/bench
cmake -S bench -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target orv_bench -j 8
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) CPUs"
"$build/orv_bench" --benchmark_min_time=0.2 "$@"
