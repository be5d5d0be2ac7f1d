#!/bin/sh
# usage: dynamic_symbols.sh NM NM-ARGUMENTS...
# What NM prints of a shared library's dynamic symbols, as the export check reads them:
# each symbol's name without its version node, and without the node's own name (an
# absolute symbol). version_node.cmake checks that every export is in the library's node.
nm=$1
shift
out=$("$nm" --without-symbol-versions "$@") || exit 1
printf '%s\n' "$out" | grep -v '^[0-9a-fA-F]* A '
exit 0
