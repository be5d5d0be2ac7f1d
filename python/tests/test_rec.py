"""orv.rec: the recovery exports over scalars and arrays with the library's per-call file
semantics, and the parameter files written and read back as the parameter tool does it,
with its errors as exceptions that name the path."""
import os
import stat

import numpy as np
import pytest

from orv import rec

RESULTS = [1, -2, 300, 4000, 50000, 600000, 7000000, -80000000]


@pytest.fixture
def folder(param_dir):
    """The tested module's parameter folder, emptied."""
    for name in os.listdir(param_dir):
        os.remove(param_dir / name)
    return param_dir


def test_round_trip_and_per_call_reading(folder, rec_code):
    written = rec.write("RECOVER22", RESULTS)
    assert written == str(folder / "scanfu22.dat")
    assert rec.read("recover22") == tuple(RESULTS)
    report = rec.show("RECOVER22")
    assert report.well_formed and str(report).endswith("well-formed")
    lines = np.arange(0, 10)
    want = np.array([0] + RESULTS + [0], np.int32)  # lines outside 1 to 8 give 0
    got = rec.RECOVER22(lines, rec_code)
    assert got.dtype == np.int32 and got.tolist() == want.tolist()
    assert rec.RECOVER22(3, rec_code) == 300
    # Refused, element by element, with the file read all the same.
    codes = np.array([rec_code, rec_code + 1], np.float64)
    assert rec.RECOVER22(np.array([[1], [2]]), codes).tolist() == [[1, 0], [-2, 0]]
    # Nothing is cached: the next call reads the new file.
    rec.write("RECOVER22", RESULTS[::-1])
    assert rec.RECOVER22(1, rec_code) == RESULTS[-1]
    # A missing file reads as empty: every line is 0 less its subtrahend.
    assert rec.show("RECOVER21").error.startswith("there is no file")
    assert rec.RECOVER21(1, rec_code) == rec.show("RECOVER21").results[0]


def test_write_keeps_the_link(folder):
    real = folder / "real.dat"
    real.write_bytes(b"")
    os.symlink("real.dat", folder / "scanfu21.dat")
    rec.write("RECOVER21", RESULTS)
    assert os.readlink(folder / "scanfu21.dat") == "real.dat"
    assert rec.read("RECOVER21", file=real) == tuple(RESULTS)


def test_write_keeps_mode_and_refuses_read_only(folder):
    target = rec.write("RECOVER23", RESULTS)
    os.chmod(target, 0o640)
    rec.write("RECOVER23", RESULTS[::-1])
    assert stat.S_IMODE(os.stat(target).st_mode) == 0o640
    os.chmod(target, 0o440)
    with pytest.raises(PermissionError, match="read-only.*force=True"):
        rec.write("RECOVER23", RESULTS)
    assert rec.read("RECOVER23") == tuple(RESULTS[::-1])
    rec.write("RECOVER23", RESULTS, force=True)
    assert rec.read("RECOVER23") == tuple(RESULTS)
    assert stat.S_IMODE(os.stat(target).st_mode) == 0o440


def test_malformed_file(folder):
    target = folder / "scanfu24.dat"
    target.write_bytes(b"12345678901234567890\nabc\n")
    report = rec.show("RECOVER24")
    assert not report.well_formed and report.lines[0].problems and report.lines[7].problems
    with pytest.raises(rec.ParamFileError) as caught:
        rec.read("RECOVER24")
    assert str(target) in str(caught.value) and "line 1: too long" in str(caught.value)
    assert "orv.rec.write" in str(caught.value)


ERRORS = [
    # call, error, words the message must hold
    (lambda d: rec.read("RECOVER21", dir=d / "none"), FileNotFoundError, ["none", "orv.rec.write"]),
    (lambda d: rec.write("RECOVER21", RESULTS, dir=d / "none"), FileNotFoundError, ["does not exist", "none"]),
    (lambda d: rec.read("RECOVER21", file=d), OSError, ["not a regular file"]),
    (lambda d: rec.write("RECOVER25", RESULTS), ValueError, ["RECOVER25", "RECOVER21"]),
    (lambda d: rec.write("RECOVER21", RESULTS[:7]), ValueError, ["eight"]),
    (lambda d: rec.write("RECOVER21", RESULTS[:7] + [2**31]), OverflowError, ["result 8"]),
    (lambda d: rec.RECOVER21(2**40, 1), OverflowError, ["RECOVER21", "line"]),
    (lambda d: rec.RECOVER21(1.5, 1), TypeError, ["RECOVER21", "line"]),
    (lambda d: rec.RECOVER21(1, "x"), TypeError, ["RECOVER21", "code"]),
]


@pytest.mark.parametrize("call, error, words", ERRORS)
def test_errors(call, error, words, folder):
    with pytest.raises(error) as caught:
        call(folder)
    for word in words:
        assert word in str(caught.value)
