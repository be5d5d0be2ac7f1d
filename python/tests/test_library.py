"""The ufuncs against the library itself, loaded with ctypes and called once per element:
the same bits for random single bit patterns, round numbers, prices and the special values,
through every kind of loop (float32, float64, int64, strided, code per element and
broadcast), through every copy of the loops the processor runs, and from a thread in a
changed floating-point state. Signalling NaNs are made quiet first: a
Python number cannot carry one through ctypes."""
import ctypes

import numpy as np
import pytest

from fp_state import STATES, state
from orv import sig

N = 3000
SPECIAL = np.array([0, -0.0, 1, -1, 0.5, 100, 1e-45, -1e-45, 1.17549435e-38, 3.4028235e38,
                    -3.4028235e38, np.inf, -np.inf, np.nan], np.float32)


@pytest.fixture(scope="module")
def library(request):
    path = request.config.getoption("--library")
    if not path:
        pytest.skip("no --library")
    return ctypes.CDLL(path)


def singles(rng, n):
    bits = rng.integers(0, 2**32, n, dtype=np.uint64).astype(np.uint32)
    nan = (bits & 0x7F800000) == 0x7F800000
    bits[nan] |= 0x00400000  # quiet
    kinds = rng.integers(0, 4, n)
    values = bits.view(np.float32).copy()
    values[kinds == 1] = rng.integers(-4, 200, n)[kinds == 1]
    values[kinds == 2] = rng.uniform(90, 110, n).astype(np.float32)[kinds == 2]
    values[kinds == 3] = rng.choice(SPECIAL, n)[kinds == 3]
    return values


def integers(rng, n):
    return np.where(rng.integers(0, 2, n) == 0, rng.integers(-5, 200, n),
                    rng.integers(-2**31, 2**31, n)).astype(np.int32)


@pytest.mark.parametrize("name", sig.EXPORTS)
def test_same_bits_as_the_library(name, library, sig_code, loop_copy):
    row = next(r for r in sig.TABLE if r.name == name)
    rng = np.random.default_rng(sum(map(ord, name)))
    fn = getattr(library, name)
    fn.argtypes = [ctypes.c_float if s in "sc" else ctypes.c_int32 for s in row.slots]
    fn.restype = ctypes.c_double if row.result == "floating" else ctypes.c_int32
    args = [singles(rng, N) if s == "s" else integers(rng, N) for s in row.slots[:-1]]
    codes = np.where(rng.integers(0, 4, N) == 0, singles(rng, N), np.float32(sig_code))
    out_type = np.float64 if row.result == "floating" else np.int32
    want = np.array([fn(*[a[k].item() for a in args], codes[k].item()) for k in range(N)],
                    out_type)
    mine = want.copy()
    if row.result == "floating":
        mine[np.isnan(want)] = np.uint64(0x7FF8000000000000).view(np.float64)
    assert want.tobytes() == mine.tobytes(), "the library gave a NaN other than the one NaN"

    ufunc = getattr(sig, name)
    with np.errstate(invalid="ignore"):
        wide = [a.astype(np.float64) if a.dtype == np.float32 else a for a in args]
    strided = [np.repeat(a, 2)[::2] for a in args]
    int64 = [a.astype(np.int64) if a.dtype == np.int32 else a for a in args]
    own = codes.view(np.uint32) == np.float32(sig_code).view(np.uint32)
    fp = "everything_changed" if "everything_changed" in STATES else "rounding_up"
    for how, call, expected in [
        ("float32", lambda: ufunc(*args, codes), want),
        ("float64", lambda: ufunc(*wide, codes.astype(np.float64)), want),
        ("strided", lambda: ufunc(*strided, np.repeat(codes, 2)[::2]), want),
        ("int64", lambda: ufunc(*int64, codes), want),
        ("broadcast code", lambda: ufunc(*[a[own] for a in args], np.float32(sig_code)), want[own]),
    ]:
        for where in (None, fp):
            with state(where):
                got = call()
            assert got.tobytes() == expected.tobytes(), f"{how} in state {where}"


def test_the_copy_of_the_loops_is_chosen_at_import_or_forced(source_dir):
    """The best copy the processor runs by default; ORV_LOOPS forces one, and a name the
    build lacks or the processor cannot run stops the import with what it can run."""
    import os
    import subprocess
    import sys
    from orv import _sig
    assert _sig.loops() == _sig.loop_copies[-1] and _sig.loop_copies[0] == "baseline"
    show = "import orv; print(orv._sig.loops(), orv.settings['loops'])"
    for name in _sig.loop_copies:
        done = subprocess.run([sys.executable, "-c", show], env={**os.environ, "ORV_LOOPS": name},
                              capture_output=True, text=True, timeout=60)
        assert done.stdout.split() == [name, name], done.stderr
    done = subprocess.run([sys.executable, "-c", show], env={**os.environ, "ORV_LOOPS": "sse9"},
                          capture_output=True, text=True, timeout=60)
    assert done.returncode != 0 and "ImportError: ORV_LOOPS=sse9" in done.stderr
    assert "baseline" in done.stderr
