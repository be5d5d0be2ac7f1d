#!/usr/bin/env python3
"""Checks the JavaScript of the documentation as text, in every build.

usage: doc_snippet.py PAGE

The section `## JavaScript` of PAGE holds one fenced `js` block, which the node_koffi tests
run as written and whose declarations readme_tables_test and the node_koffi tests check
against the export tables. Every C prototype in it must say __stdcall: koffi calls a 32-bit
stdcall export declared without it and restores the stack after the call, so no result
would show the mistake.
"""
import re
import sys


def section_blocks(text, heading):
    """The fenced js blocks of the section headed HEADING."""
    m = re.search(rf"^{re.escape(heading)}\n(.*?)(?=^## |\Z)", text, flags=re.M | re.S)
    if not m:
        return None
    return re.findall(r"^```js\n(.*?)^```", m.group(1), flags=re.M | re.S)


def main(page):
    with open(page, encoding="utf-8") as f:
        blocks = section_blocks(f.read(), "## JavaScript")
    failures = []
    if blocks is None:
        failures.append(f"{page} has no section '## JavaScript'")
    elif len(blocks) != 1:
        failures.append(f"the JavaScript section of {page} has {len(blocks)} js blocks, not one")
    else:
        for line in blocks[0].splitlines():
            prototype = re.search(r"\.func\('[\w ]+\(", line)
            if prototype and " __stdcall " not in prototype.group(0):
                failures.append(f"{page}: a declaration without __stdcall: {line.strip()}")
    for f in failures:
        print(f)
    if not failures:
        print(f"every declaration of the js block of {page} says __stdcall")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
