#!/bin/sh
# Creates (or refreshes) the Wine prefix named by WINEPREFIX once, before the Windows tests,
# and waits until Wine's server has finished with it.
# Usage: scripts/wine-prefix.sh [path-to-wine]
set -eu
wine=${1:-wine}
: "${WINEPREFIX:?set WINEPREFIX to the prefix folder}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
dir=$(dirname "$wine")
"$dir/wineboot" --init >/dev/null 2>&1 || "$wine" wineboot --init
"$dir/wineserver" -w 2>/dev/null || true
