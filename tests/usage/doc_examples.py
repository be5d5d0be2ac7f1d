#!/usr/bin/env python3
"""Keeps the worked examples of the documentation true, as a reader would run them.

usage: doc_examples.py [--emulator=WINE] [--without=FOLDER/,...] --installed=BIN --build=DIR --source=DIR PAGE...

PAGE is a Markdown file or a folder of them. In a fenced block, a line `$ COMMAND...` is
an example, and the lines after it, up to the next `$ ` line or the end of the block, are
what it prints (standard output, then standard error). Two kinds are run:

- `$ orvcall ARGS...`: run as the quick start of the README leaves a reader, in the `bin/`
  folder BIN of an installation, with its orvcall. A word that names a library file of
  either platform (libORVSIG32.so or ORVSIG32.dll) stands for that library's file in BIN,
  as the pages tell Windows readers; examples of a library that BIN lacks are left out.
- `$ build/PRESET/...` or `$ wine build/win32/...` (after any `NAME=VALUE` words, which
  set the environment as a shell would, e.g. `WINEDEBUG=-all`): run from the top of the source tree
  DIR, with each word `build/PRESET/PATH` standing for PATH in the build folder DIR. PRESET
  native and demo are the native builds, win32 the Windows one (run under the emulator);
  examples of the other platform are left out.

Every `build/PRESET/PATH` of this platform that the pages name, in an example or in a code
span, must exist in the build folder: the pages say where a build puts its files.

Every export of every library in BIN must also have a section headed `### NAME` whose text
quotes the export's line of `orvcall --list`, so that ordinal, signature and refusal value
in the reference cannot drift from the export table.
"""
import glob
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

LIB_WORD = re.compile(r"^(?:lib)?(ORV[A-Z0-9]+)(?:\.so|\.dll)$")
BUILD_WORD = re.compile(r"^build/(native|demo|win32)/(.+)$")
CODE_SPAN = re.compile(r"`(build/(?:native|demo|win32)/[^`\s]+)`")
WINDOWS_PRESETS = {"win32"}


ASSIGNMENT = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")


def run(prefix, command, cwd, env=None):
    # Output goes to files, not pipes: Wine leaves helper processes holding a pipe open for
    # seconds after the program itself has ended.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        subprocess.run(prefix + command, stdout=out, stderr=err, cwd=cwd,
                       env=dict(os.environ, **(env or {})))
        out.seek(0)
        err.seek(0)
        text = out.read() + err.read()
    return text.decode("utf-8", "replace").replace("\r\n", "\n")


def examples(path):
    """Yields (line number, command words, expected output lines) of one page."""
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
            current = (number, shlex.split(line[2:]), [])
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


class Pages:
    def __init__(self, args):
        self.prefix, self.pages = [], []
        options = {}
        for a in args:
            if a.startswith("--"):
                key, _, value = a[2:].partition("=")
                options[key] = value
            else:
                p = pathlib.Path(a)
                self.pages += sorted(p.rglob("*.md")) if p.is_dir() else [p]
        if options.get("emulator"):
            self.prefix = [options["emulator"]]
        self.bin = pathlib.Path(options["installed"]).resolve()
        self.build = pathlib.Path(options["build"]).resolve()
        self.source = pathlib.Path(options["source"]).resolve()
        # Folders of the build that this build does not make (--without=python/).
        self.without = [w for w in options.get("without", "").split(",") if w]
        self.windows = (self.bin / "orvcall.exe").exists()
        self.orvcall = str(self.bin / ("orvcall.exe" if self.windows else "orvcall"))
        self.libraries = {m.group(1): f.name for f in sorted(self.bin.iterdir())
                          if (m := LIB_WORD.match(f.name))}
        self.failures, self.left_out, self.checked = [], set(), 0

    def ours(self, preset):
        return (preset in WINDOWS_PRESETS) == self.windows

    def in_build(self, where, word):
        """The file of this build that `build/PRESET/PATH` names; a failure when none."""
        m = BUILD_WORD.match(word)
        path = self.build / m.group(2)
        if any(m.group(2).startswith(w) for w in self.without):
            self.left_out.add(f"build/{m.group(1)}/{m.group(2).split('/')[0]}/: not in this build")
        elif not path.exists():
            self.failures.append(f"{where}: {word} is not in the build: no {path}")
        return str(path)

    def command(self, where, words):
        """The command line, folder and environment of an example, or None when it is left
        out."""
        env = {}
        while words and (a := ASSIGNMENT.match(words[0])):
            env[a.group(1)] = a.group(2)
            words = words[1:]
        found = self.command_line(where, words) if words else None
        return found and (found[0], found[1], env)

    def command_line(self, where, words):
        if words[0] == "orvcall":
            names = [m.group(1) for m in map(LIB_WORD.match, words) if m]
            missing = [n for n in names if n not in self.libraries]
            if missing:
                self.left_out.update(f"examples of {n}: that library is not part of this build"
                                     for n in missing)
                return None
            real = [self.libraries[m.group(1)] if m else w
                    for w, m in zip(words[1:], map(LIB_WORD.match, words[1:]))]
            return self.prefix + [self.orvcall] + real, self.bin
        under_wine = words[0] == "wine"
        if under_wine:
            words = words[1:]
        m = BUILD_WORD.match(words[0]) if words else None
        if not m:
            return None  # a step, not an example
        if not self.ours(m.group(1)) or (under_wine and not self.windows):
            self.left_out.add(f"examples of build/{m.group(1)}/: another platform")
            return None
        real = []
        for w in words:
            b = BUILD_WORD.match(w)
            if b and self.ours(b.group(1)):
                real.append(self.in_build(where, w))
            elif any(c in w for c in "*?["):
                real += sorted(glob.glob(w, root_dir=self.source)) or [w]
            else:
                real.append(w)
        return self.prefix + real, self.source

    def check(self):
        for page in self.pages:
            text = page.read_text(encoding="utf-8")
            for number, span in ((n, s) for n, line in enumerate(text.splitlines(), 1)
                                 for s in CODE_SPAN.findall(line)):
                if self.ours(BUILD_WORD.match(span).group(1)):
                    self.in_build(f"{page.name}:{number}", span)
            for number, words, want in examples(page):
                where = f"{page.name}:{number}"
                found = self.command(where, words) if words else None
                if found is None:
                    continue
                got = run([], found[0], found[1], found[2])
                expected = "".join(line + "\n" for line in want)
                self.checked += 1
                if got != expected:
                    self.failures.append(f"{where}: {' '.join(words)}\n"
                                         f"  documented:\n{expected}  printed:\n{got}")

        all_text = "\n".join(p.read_text(encoding="utf-8") for p in self.pages)
        by_heading = sections(all_text)
        for file in self.libraries.values():
            listing = run(self.prefix, [self.orvcall, "--list", file], self.bin).splitlines()
            if not listing:
                self.failures.append(f"orvcall --list {file} printed nothing")
            for line in listing:
                if line.startswith("caller code passed when it is left off: "):
                    continue
                export = re.match(r"@\d+ (\w+)\(", line)
                if not export:
                    self.failures.append(f"unexpected --list line: {line}")
                    continue
                section = by_heading.get(export.group(1))
                if section is None:
                    self.failures.append(f"no section '### {export.group(1)}' in the pages")
                elif line not in section:
                    self.failures.append(
                        f"section {export.group(1)} does not quote its table line: {line}")
        if not self.libraries:
            self.failures.append(f"no libraries in {self.bin}")
        if self.checked == 0:
            self.failures.append("no examples found in the pages")


def main(argv):
    pages = Pages(argv[1:])
    pages.check()
    for reason in sorted(pages.left_out):
        print(f"left out: {reason}")
    print(f"{pages.checked} examples checked in {len(pages.pages)} pages")
    for f in pages.failures:
        print(f, file=sys.stderr)
    return 1 if pages.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
