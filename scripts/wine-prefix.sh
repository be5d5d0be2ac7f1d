#!/bin/sh
# Creates (or refreshes) the Wine prefix named by WINEPREFIX once, before the Windows tests,
# and waits until Wine's server has finished with it.
# Usage: scripts/wine-prefix.sh [path-to-wine]   (the wine command, or a loader such as
# /usr/lib/wine/wine64, beside which there is a wineserver but no wineboot)
set -eu
wine=${1:-wine}
: "${WINEPREFIX:?set WINEPREFIX to the prefix folder}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
dir=$(dirname "$wine")
if [ -x "$dir/wineboot" ]; then
  "$dir/wineboot" --init >/dev/null 2>&1 || "$wine" wineboot --init
else
  "$wine" wineboot --init >/dev/null 2>&1
fi
"$dir/wineserver" -w 2>/dev/null || true
