#!/usr/bin/env python3
"""Keeps the worked examples of docs/ true.

usage: doc_examples.py [--emulator=WINE] ORVCALL DOCS-DIR NAME=LIBRARY...

In a fenced block of a Markdown file under DOCS-DIR, a line `$ orvcall ARGS...` is a
command, and the lines after it, up to the next `$ ` line or the end of the block, are
what it prints (standard output, then standard error). A word of ARGS that names a library
file of either platform (libORVSIG32.so or ORVSIG32.dll) is replaced with the LIBRARY of
that NAME, so the same page holds on every build. Examples of a library not given are
reported and left out.

Every export of every library given must also have a section headed `### NAME` whose
text quotes the export's line of `orvcall --list`, so that ordinal, signature and refusal
value in the reference cannot drift from the export table.
"""
import pathlib
import re
import shlex
import subprocess
import tempfile
import sys

LIB_WORD = re.compile(r"^(?:lib)?(ORV[A-Z0-9]+)(?:\.so|\.dll)$")


def run(prefix, orvcall, args):
    # Output goes to files, not pipes: Wine leaves helper processes holding a pipe open for
    # seconds after the program itself has ended.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        subprocess.run(prefix + [orvcall] + args, stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        text = out.read() + err.read()
    return text.decode("utf-8", "replace").replace("\r\n", "\n")


def examples(path):
    """Yields (line number, argument words, expected output lines) of one page."""
    in_block = False
    current = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.lstrip().startswith("```"):
            if current:
                yield current
            current = None
            in_block = not in_block
            continue
        if not in_block:
            continue
        if line.startswith("$ "):
            if current:
                yield current
            words = shlex.split(line[2:])
            current = (number, words[1:], []) if words and words[0] == "orvcall" else None
        elif current:
            current[2].append(line)
    if current:
        yield current


def sections(text):
    """Maps each `### NAME` heading to the text of its section."""
    found = {}
    for part in re.split(r"^(?=#{1,3} )", text, flags=re.M):
        m = re.match(r"### (\S+)", part)
        if m:
            found.setdefault(m.group(1), "")
            found[m.group(1)] += part
    return found


def main(argv):
    prefix = []
    if len(argv) > 1 and argv[1].startswith("--emulator="):
        emulator = argv[1].split("=", 1)[1]
        prefix = [emulator] if emulator else []
        argv = argv[:1] + argv[2:]
    orvcall, docs = argv[1], pathlib.Path(argv[2])
    libraries = dict(a.split("=", 1) for a in argv[3:])
    failures, checked, skipped = [], 0, set()

    pages = sorted(docs.rglob("*.md"))
    for page in pages:
        for number, args, want in examples(page):
            names = [m.group(1) for m in map(LIB_WORD.match, args) if m]
            if any(n not in libraries for n in names):
                skipped.update(n for n in names if n not in libraries)
                continue
            real = [libraries[m.group(1)] if m else a for a, m in zip(args, map(LIB_WORD.match, args))]
            got = run(prefix, orvcall, real)
            expected = "".join(line + "\n" for line in want)
            checked += 1
            if got != expected:
                failures.append(f"{page.name}:{number}: orvcall {' '.join(args)}\n"
                                f"  documented:\n{expected}  printed:\n{got}")

    all_text = "\n".join(p.read_text(encoding="utf-8") for p in pages)
    by_heading = sections(all_text)
    for name, path in libraries.items():
        listing = run(prefix, orvcall, ["--list", path]).splitlines()
        if not listing:
            failures.append(f"orvcall --list {path} printed nothing")
        for line in listing:
            export = re.match(r"@\d+ (\w+)\(", line)
            if not export:
                failures.append(f"unexpected --list line: {line}")
                continue
            section = by_heading.get(export.group(1))
            if section is None:
                failures.append(f"no section '### {export.group(1)}' in {docs}")
            elif line not in section:
                failures.append(f"section {export.group(1)} does not quote its table line: {line}")

    for name in sorted(skipped):
        print(f"examples of {name} left out: that library is not part of this build")
    print(f"{checked} examples checked")
    if checked == 0:
        failures.append(f"no examples found in {docs}")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
