#!/usr/bin/env bash
# Builds the benchmarks (bench/, Release) for one build and runs them: every export against
# its floor, measured in the same run, with the ratios at the end. Not part of the tests.
# native (the default) runs them on this machine; win32 and win64 build the DLLs and the
# program with the toolchain of the CMake preset of that name and run them under Wine, in a
# prefix inside the benchmark build tree, made on the first run.
# Usage: scripts/bench.sh [native|win32|win64] [--min-time=SECONDS] [--filter=TEXT]
set -euo pipefail
cd "$(dirname "$0")/.."

kind=native
case "${1:-}" in
  native | win32 | win64) kind=$1; shift ;;
esac

scripts/install-deps.sh "$kind"
configure=(-DCMAKE_BUILD_TYPE=Release)
if [ "$kind" = native ]; then
  build=build/bench
else
  build=build/bench-$kind
  toolchain=$(python3 -c '
import json, sys
for p in json.load(open("CMakePresets.json"))["configurePresets"]:
    if p["name"] == sys.argv[1]:
        print(p["toolchainFile"].replace("${sourceDir}", sys.argv[2]))
' "$kind" "$PWD")
  configure+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
fi
cmake -S bench -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" --target orv_bench -j 4
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) CPUs for this run"
"$build/run_orv_bench.sh" --min-time=0.2 "$@"
