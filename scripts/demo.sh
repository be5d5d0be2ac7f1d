#!/usr/bin/env bash
# The main job, on a fresh machine: builds the native libraries and tools, then calls a few
# exports of ORVSIG32 through the host program, writes a sample parameter file with the
# parameter tool and recovers its values through the loaded ORVREC32.
# The build reads its parameter files from a folder inside itself, so no root folder is
# needed. Installs what is missing first when run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh native

build=build/demo
params="$PWD/$build/params/"
cmake --preset native -B "$build" -DORV_BUILD_TESTS=OFF -DORVREC32_PARAM_DIR="$params" >/dev/null
cmake --build "$build" -j 8 >/dev/null

orvcall="$build/tools/orvcall/orvcall"
orvparam="$build/tools/orvparam/orvparam"
sig="$build/signal/libORVSIG32.so"
rec="$build/recover/libORVREC32.so"

run() {
  printf '$ %s\n' "$*"
  "$@"
}

echo "== ORVSIG32: band signals, levels and measures (caller code of this build) =="
run "$orvcall" "$sig" SIG101 87 100 13      # lower bound exactly 87: in the band
run "$orvcall" "$sig" SIG101 113 100 13     # upper bound just below 113: outside
run "$orvcall" "$sig" @13 113 100 13        # the same export bound by ordinal
run "$orvcall" "$sig" BENTRY 120 100 0 50   # the single-precision 0.01 shows
run "$orvcall" "$sig" BS0 100 2 90 10 3 1
run "$orvcall" "$sig" SUMOF 16777216 1      # 2^24 + 1: kept in double precision
run "$orvcall" "$sig" ORVRATED 10 5 7
run "$orvcall" "$sig" ORVVTD 0 2 10 6 20 0 0  # division by zero: an infinity, no trap
# 1 - 2^-149 rounds to nearest, 1, even from a thread that rounds down and flushes
# subnormals, as some hosts leave it: each export evaluates in the default environment.
run "$orvcall" --rounding down --flush-to-zero "$sig" DIFF 1 0x1p-149
run "$orvcall" "$sig" BS0 100 2 90 10 3 1 code+ulp  # wrong caller code: refused

if [ -x "$orvparam" ]; then
  echo
  echo "== ORVREC32: a parameter file written by the tool, read back through the library =="
  mkdir -p "$params"
  run "$orvparam" write RECOVER22 1 -2 300 4000 50000 600000 7000000 -80000000 --dir "$params"
  run cat "${params}scanfu22.dat"   # scrambled digits, least significant first
  run "$orvparam" show RECOVER22 --dir "$params"
  for line in 1 2 8; do
    run "$orvcall" "$rec" RECOVER22 "$line"
  done
  run "$orvcall" "$rec" RECOVER22 1 code-ulp   # wrong caller code: 0
fi
