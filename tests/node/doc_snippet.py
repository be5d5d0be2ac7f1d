#!/usr/bin/env python3
"""Keeps the JavaScript of the documentation and the script that the node_koffi tests run
one and the same.

usage: doc_snippet.py PAGE SCRIPT

The section `## JavaScript` of PAGE holds one fenced `js` block. It must appear in SCRIPT
verbatim, as whole lines, and hold every line of SCRIPT that loads a library or declares an
export, so that neither can change without the other. Every C prototype in it must say
__stdcall: koffi calls a 32-bit stdcall export declared without it and restores the stack
after the call, so no result would show the mistake.
"""
import re
import sys


def section_blocks(text, heading):
    """The fenced js blocks of the section headed HEADING."""
    m = re.search(rf"^{re.escape(heading)}\n(.*?)(?=^## |\Z)", text, flags=re.M | re.S)
    if not m:
        return None
    return re.findall(r"^```js\n(.*?)^```", m.group(1), flags=re.M | re.S)


def main(page, script):
    with open(page, encoding="utf-8") as f:
        blocks = section_blocks(f.read(), "## JavaScript")
    with open(script, encoding="utf-8") as f:
        source = f.read()
    failures = []
    if blocks is None:
        failures.append(f"{page} has no section '## JavaScript'")
    elif len(blocks) != 1:
        failures.append(f"the JavaScript section of {page} has {len(blocks)} js blocks, not one")
    else:
        block = blocks[0]
        if ("\n" + block) not in ("\n" + source):
            failures.append(f"the js block of {page} is not in {script} line for line")
        own = {line for line in block.splitlines()}
        for number, line in enumerate(source.splitlines(), 1):
            if re.search(r"koffi\.load\(|\b(sig|rec)\.func\('", line) and line not in own:
                failures.append(f"{script}:{number} loads or declares, and {page} lacks it: {line}")
        for line in block.splitlines():
            prototype = re.search(r"\.func\('[\w ]+\(", line)
            if prototype and " __stdcall " not in prototype.group(0):
                failures.append(f"{page}: a declaration without __stdcall: {line.strip()}")
    for f in failures:
        print(f)
    if not failures:
        print(f"the js block of {page} is the script's, line for line")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
