"""orv.rec: the recovery exports over scalars and arrays with the library's per-call file
semantics, and the parameter files written and read back as the parameter tool does it,
with its errors as exceptions that name the path."""
import os
import shutil
import stat
import subprocess
import sys

import numpy as np
import pytest

from orv import rec

RESULTS = [1, -2, 300, 4000, 50000, 600000, 7000000, -80000000]


@pytest.fixture
def folder(param_dir):
    """The tested module's parameter folder, emptied."""
    for name in os.listdir(param_dir):
        path = param_dir / name
        if path.is_dir() and not path.is_symlink():
            os.chmod(path, 0o755)
            shutil.rmtree(path)
        else:
            os.remove(path)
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


def test_exports_are_ufuncs(folder, rec_code):
    rec.write("RECOVER23", RESULTS)
    lines = np.arange(1, 9)
    want = np.array(RESULTS, np.int32)
    out = np.full(8, 7, np.int32)
    assert rec.RECOVER23(lines, rec_code, out=out) is out and out.tolist() == RESULTS
    mask = lines % 2 == 0
    out = np.full(8, 7, np.int32)
    rec.RECOVER23(lines, np.float32(rec_code), out=out, where=mask)
    assert out.tolist() == np.where(mask, want, 7).tolist()
    pd = pytest.importorskip("pandas")
    series = pd.Series(lines, index=pd.date_range("2026-01-05", periods=8))
    got = rec.RECOVER23(series, rec_code)
    assert isinstance(got, pd.Series) and got.index.equals(series.index)
    assert got.tolist() == RESULTS
    xr = pytest.importorskip("xarray")
    array = xr.DataArray(lines.reshape(2, 4), dims=("a", "b"), coords={"a": [10, 20]})
    got = rec.RECOVER23(array, rec_code)
    assert isinstance(got, xr.DataArray) and got.dims == ("a", "b") and got.coords["a"].values.tolist() == [10, 20]
    da = pytest.importorskip("dask.array")
    lazy = rec.RECOVER23(da.from_array(lines, chunks=3), rec_code)
    assert isinstance(lazy, da.Array)
    assert lazy.compute(scheduler="synchronous").tolist() == RESULTS


def test_a_long_call_is_interrupted_between_elements(folder, rec_code):
    """A signal handler's exception ends the call: the elements after it are not read."""
    import signal

    class Stop(Exception):
        pass

    def stop(signum, frame):
        raise Stop

    rec.write("RECOVER24", RESULTS)
    lines = np.ones(2_000_000, np.int32)  # seconds of file reads
    out = np.full(lines.shape, -1, np.int32)
    previous = signal.signal(signal.SIGALRM, stop)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.2)
        with pytest.raises(Stop):
            rec.RECOVER24(lines, rec_code, out=out)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    assert out[0] == RESULTS[0] and out[-1] == -1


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


def test_missing_folder_as_the_tool_says(folder):
    """show and read name the folder and say to make it, as `orvparam show` does; read does
    not send the reader to write(), which needs the folder too."""
    none = folder / "none"
    advice = f"there is no folder {none} (make it, or name another folder with dir=)"
    assert rec.show("RECOVER21", dir=none).error == advice
    assert str(rec.show("RECOVER21", dir=none)).startswith(f"error: {advice}; RECOVER21 reads")
    with pytest.raises(FileNotFoundError) as caught:
        rec.read("RECOVER21", dir=none)
    assert advice in str(caught.value) and "orv.rec.write" not in str(caught.value)


def test_without_the_rights(folder):
    """A file the user may not read and a folder the user may not write: PermissionError
    with the system's reason and the tool's advice. Root may do both, so as root the calls
    run as nobody, as the tool's own test of this does."""
    locked, secret = folder / "locked", folder / "secret.dat"
    locked.mkdir()
    (locked / "scanfu21.dat").write_bytes(b"x\n")
    secret.write_bytes(b"x\n")
    os.chmod(locked, 0o555)
    os.chmod(secret, 0o200)
    calls = {
        "read": f"orv.rec.read('RECOVER21', file={str(secret)!r})",
        "show": f"orv.rec.show('RECOVER21', file={str(secret)!r}).error",
        "write": f"orv.rec.write('RECOVER21', range(8), dir={str(locked)!r}, force=True)",
    }
    script = ("import sys, orv.rec\n"
              "try:\n    print(eval(sys.argv[1]))\n"
              "except Exception as e:\n    print(type(e).__name__, e)\n")
    as_nobody = dict(user=65534, group=65534, extra_groups=[]) if os.geteuid() == 0 else {}
    if as_nobody:
        try:
            probe = subprocess.run([sys.executable, "-c", "import orv.rec"], capture_output=True,
                                   timeout=60, **as_nobody)
        except OSError as e:
            pytest.skip(f"root cannot run a process as nobody here: {e}")
        if probe.returncode != 0:
            pytest.skip("nobody cannot import the package under test from this build tree")
    said = {}
    for name, call in calls.items():
        done = subprocess.run([sys.executable, "-c", script, call], capture_output=True,
                              text=True, timeout=60, **as_nobody)
        assert done.returncode == 0, done.stderr
        said[name] = done.stdout.strip()
    assert said["show"] == f"cannot open {secret}: Permission denied"
    assert said["read"].startswith(f"PermissionError [Errno 13] cannot open {secret}: "
                                   "Permission denied"), said["read"]
    assert said["write"] == (
        f"PermissionError the folder {locked}/ is not writable by you, so no file can be "
        "replaced there, force or not; nothing was written (name a folder you may write "
        "with dir=, or get the right to write this one)"), said["write"]
    assert (locked / "scanfu21.dat").read_bytes() == b"x\n"


ERRORS = [
    # call, error, words the message must hold
    (lambda d: rec.read("RECOVER21"), FileNotFoundError, ["there is no file", "orv.rec.write"]),
    (lambda d: rec.write("RECOVER21", RESULTS, dir=d / "none"), FileNotFoundError,
     ["does not exist", "none", "make it first, or name another folder with dir="]),
    (lambda d: rec.read("RECOVER21", file=d), OSError, ["not a regular file"]),
    (lambda d: rec.write("RECOVER25", RESULTS), ValueError, ["RECOVER25", "RECOVER21"]),
    (lambda d: rec.write("RECOVER21", RESULTS[:7]), ValueError, ["eight"]),
    (lambda d: rec.write("RECOVER21", RESULTS[:7] + [2**31]), OverflowError, ["result 8"]),
    (lambda d: rec.write("RECOVER21", [1.5] + RESULTS[1:]), TypeError, ["RECOVER21", "result 1", "1.5"]),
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
