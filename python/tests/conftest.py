"""What the Python tests are given by CMake (python/tests/CMakeLists.txt): the build's caller
codes, the case files of the signal tests and the source tree. The package under test is
the one on PYTHONPATH, whose orv._rec reads its parameter files from a folder of the build
tree (--param-dir)."""
import pathlib

import pytest


def pytest_addoption(parser):
    parser.addoption("--sig-code", type=float, required=True, help="ORVSIG32 caller code")
    parser.addoption("--rec-code", type=float, required=True, help="ORVREC32 caller code")
    parser.addoption("--case", action="append", default=[], help="a signal case file")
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


def case_files(config):
    return [pathlib.Path(f) for f in config.getoption("--case")]
