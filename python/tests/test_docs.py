"""Every code block of docs/python.md runs, as a reader would run it.

- ```pycon blocks are doctests, run in order in one namespace against the package under
  test, with the page's default caller codes (`CODE = ...`, `REC_CODE = ...`) replaced by
  the build's; each shown output and exception must be what the code prints.
- ```console blocks: each `$ COMMAND` runs with bash from the top of a copy of the source
  tree (a git checkout of its own, HOME a folder of the test's), and must succeed; the
  lines after it, when there are any, are what it must print.
"""
import doctest
import os
import re
import shutil
import subprocess
import time
import zipfile

import pytest

PAGE = "docs/python.md"
BLOCK = re.compile(r"^```(\w+)\n(.*?)^```", re.M | re.S)


def blocks(source_dir, kind):
    text = (source_dir / PAGE).read_text(encoding="utf-8")
    for m in BLOCK.finditer(text):
        if m.group(1) == kind:
            yield text.count("\n", 0, m.start()) + 2, m.group(2)


def test_pycon_blocks(source_dir, sig_code, rec_code, param_dir):
    parser, globs = doctest.DocTestParser(), {}
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    ran = 0
    for line, code in blocks(source_dir, "pycon"):
        code = re.sub(r"^(>>> CODE = )\d+", rf"\g<1>{int(sig_code)}", code, flags=re.M)
        code = re.sub(r"^(>>> REC_CODE = )\d+", rf"\g<1>{int(rec_code)}", code, flags=re.M)
        test = parser.get_doctest(code, globs, f"{PAGE}:{line}", PAGE, line)
        ran += len(test.examples)
        runner.run(test, clear_globs=False)
        globs = test.globs  # a DocTest works on a copy: the next block goes on from this one
    assert ran and runner.failures == 0, f"{runner.failures} of {ran} examples failed"


def commands(code):
    current = None
    for text in code.splitlines():
        if text.startswith("$ "):
            if current:
                yield current
            current = [text[2:], []]
        elif current:
            current[1].append(text)
    if current:
        yield current


def test_console_blocks(source_dir, tmp_path):
    tree, home = tmp_path / "orv", tmp_path / "home"
    home.mkdir()
    shutil.copytree(source_dir, tree, ignore=shutil.ignore_patterns(
        ".git", "build", "dist", "*.egg-info", "__pycache__"))
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("PYTHON") and k != "SOURCE_DATE_EPOCH"}
    env.update(HOME=str(home), GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org",
               GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.org",
               CMAKE_BUILD_PARALLEL_LEVEL="4")
    for git in (["init", "-q"], ["add", "-A"], ["commit", "-qm", "copy"]):
        subprocess.run(["git", *git], cwd=tree, env=env, check=True)
    ran = 0
    for line, code in blocks(source_dir, "console"):
        for command, expected in commands(code):
            done = subprocess.run(["bash", "-c", command], cwd=tree, env=env, text=True,
                                  capture_output=True, timeout=600)
            where = f"{PAGE}:{line}: {command}"
            assert done.returncode == 0, f"{where}\n{done.stdout}{done.stderr}"
            if expected:
                assert done.stdout.splitlines() == expected, where
            ran += 1
    assert ran
    wheels = list((tree / "python" / "dist").glob("orv-*.whl"))
    assert wheels, "no wheel made"
    # Without SOURCE_DATE_EPOCH the wheel is timed at the commit of the copy (a zip entry
    # keeps even seconds).
    commit = int(subprocess.run(["git", "log", "-1", "--format=%ct"], cwd=tree, env=env,
                                text=True, capture_output=True, check=True).stdout)
    when = time.gmtime(commit)
    want = (*when[:5], when.tm_sec // 2 * 2)
    assert {i.date_time for i in zipfile.ZipFile(wheels[0]).infolist()} == {want}
