#!/usr/bin/env python3
"""Checks that every relative link of the Markdown files below a folder resolves there.

usage: markdown_links.py TOP [--skip NAME]...

For each `[text](target)` outside code, a target without a scheme (http:, mailto:) must
name a file or folder below TOP, relative to the page that links it, and a `#fragment`
must be the anchor of a heading of the page it names (headings made into anchors as
GitHub does: lower case, punctuation dropped, spaces as hyphens, -1, -2 for repeats).
Folders called NAME are not searched for pages (a build tree inside a source tree).
"""
import os
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+).*?\1")
HEADING = re.compile(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$")


def prose_lines(text):
    """Yields (line number, line) outside fenced blocks, with code spans removed."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, CODE_SPAN.sub("", line)


def anchors(text):
    found, seen = set(), {}
    fenced = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
            continue
        m = None if fenced else HEADING.match(line)
        if not m:
            continue
        slug = re.sub(r"[^\w\- ]", "", m.group(1).lower()).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        found.add(slug if n == 0 else f"{slug}-{n}")
    return found


def main(argv):
    top = pathlib.Path(argv[1]).resolve()
    skip = {argv[i + 1] for i in range(2, len(argv) - 1) if argv[i] == "--skip"}
    pages = []
    for folder, subfolders, files in os.walk(top):
        subfolders[:] = [s for s in subfolders if s not in skip]
        pages += [pathlib.Path(folder, f) for f in files if f.endswith(".md")]
    pages.sort()
    failures, checked = [], 0
    for page in pages:
        text = page.read_text(encoding="utf-8")
        for number, line in prose_lines(text):
            for target in LINK.findall(line):
                if SCHEME.match(target) or target.startswith("//"):
                    continue
                checked += 1
                where = f"{page.relative_to(top)}:{number}: ({target})"
                path, _, fragment = target.partition("#")
                if path.startswith("/"):
                    failures.append(f"{where} is absolute: it cannot resolve in another tree")
                    continue
                resolved = (page.parent / path).resolve() if path else page
                if top != resolved and top not in resolved.parents:
                    failures.append(f"{where} leads out of {top}")
                elif not resolved.exists():
                    failures.append(f"{where} names nothing")
                elif fragment and resolved.suffix == ".md" and \
                        fragment not in anchors(resolved.read_text(encoding="utf-8")):
                    failures.append(f"{where}: {resolved.name} has no heading #{fragment}")
    print(f"{checked} relative links in {len(pages)} pages below {top}")
    for f in failures:
        print(f, file=sys.stderr)
    if not pages:
        print(f"no Markdown pages below {top}", file=sys.stderr)
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
