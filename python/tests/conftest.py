"""What the Python tests are given by CMake (python/tests/CMakeLists.txt): the build's caller
codes, the rows of the signal tests' case files as bits and the source tree. The package under test is
the one on PYTHONPATH, whose orv._rec reads its parameter files from a folder of the build
tree (--param-dir)."""
import pathlib

import pytest


def pytest_addoption(parser):
    parser.addoption("--sig-code", type=float, required=True, help="ORVSIG32 caller code")
    parser.addoption("--rec-code", type=float, required=True, help="ORVREC32 caller code")
    parser.addoption("--case-rows", default="",
                     help="the signal case rows as bits, one a line (written by case_bits)")
    parser.addoption("--source", required=True, help="the source tree")
    parser.addoption("--library", default="", help="the ORVSIG32 library of the same settings")
    parser.addoption("--param-dir", default="", help="parameter folder of the tested orv._rec")


@pytest.fixture(scope="session")
def sig_code(request):
    return request.config.getoption("--sig-code")


@pytest.fixture(scope="session")
def rec_code(request):
    return request.config.getoption("--rec-code")


@pytest.fixture(scope="session")
def source_dir(request):
    return pathlib.Path(request.config.getoption("--source"))


@pytest.fixture(scope="session")
def param_dir(request):
    folder = request.config.getoption("--param-dir")
    if not folder:
        pytest.skip("no --param-dir: the recovery exports read the build's own folder")
    path = pathlib.Path(folder)
    path.mkdir(parents=True, exist_ok=True)
    return path


def case_rows(config):
    """Each signal case row as (where, export, argument words, expected result bits)."""
    rows = []
    for line in pathlib.Path(config.getoption("--case-rows")).read_text().splitlines():
        where, name, *words = line.split()
        arrow = words.index("->")
        rows.append((where, name, [int(w, 16) for w in words[:arrow]], int(words[arrow + 1], 16)))
    return rows


def _loop_copies():
    from orv import _sig
    return _sig.loop_copies


@pytest.fixture(params=_loop_copies())
def loop_copy(request):
    """Each copy of the ufunc loops this processor runs (baseline, avx2, avx512), in turn."""
    from orv import _sig
    before = _sig.loops()
    _sig.use_loops(request.param)
    yield request.param
    _sig.use_loops(before)
