"""The ufuncs as NumPy, pandas and xarray use them: broadcasting, out=, where=, views and
the dtype rules in one table, each call checked element by element against one-element
float32 / int32 calls; pandas and xarray keep their labels; bad inputs are errors that
name the export and the argument."""
import numpy as np
import pytest

from orv import sig

NUMPY2 = np.lib.NumpyVersion(np.__version__) >= "2.0.0"
rng = np.random.default_rng(7)
A = rng.uniform(80, 120, size=(4, 6)).astype(np.float32)
B = np.float32(100) + np.zeros(6, np.float32)
P = np.array([5, 13, 20, 50], np.float32)


def reference(ufunc, *args):
    """Element by element, through one-element calls with float32 / int32 values."""
    types = [("f" if c in "sc" else "i") for c in next(r for r in sig.TABLE
                                                       if r.name == ufunc.__name__).slots]
    args = np.broadcast_arrays(*[np.asarray(a) for a in args])
    out = [ufunc(*[np.float32(a[i]) if t == "f" else np.int32(a[i]) for a, t in zip(args, types)])
           for i in np.ndindex(args[0].shape)]
    return np.array(out).reshape(args[0].shape)


def same_bits(got, want):
    got, want = np.asarray(got), np.asarray(want)
    assert got.dtype == want.dtype and got.shape == want.shape
    assert got.tobytes() == want.tobytes()


def code(c):
    return np.float32(c)


CALLS = {
    # name: (ufunc, arguments but the code) -- broadcast against each other and the code
    "2-D with a broadcast row": (sig.SUMOF, lambda: (A, B)),
    "a column against a row": (sig.SIG101, lambda: (A[:, :1], B, P[:, None])),
    "every other element": (sig.DIFF, lambda: (A[:, ::2], A[::-1, ::2])),
    "a transposed view": (sig.BENTRY, lambda: (A.T, B[:, None], np.float32(0), P[0])),
    "float64 arrays, rounded to float32": (sig.SUMOF, lambda: (A.astype(np.float64) + 1e-9, 0.1)),
    "a Python float that single precision does not hold": (sig.SUMOF, lambda: (A, 0.1)),
    "int16, bool and float16": (sig.SUMOF, lambda: (np.arange(6, dtype=np.int16),
                                                   np.float16(0.5) + np.ones(6, bool))),
    "int64 and Python ints in integer slots": (sig.ORVMRO_D, lambda: (
        np.arange(-3, 3, dtype=np.int64), 7, np.int64(2**31 - 1), 1, np.arange(6))),
    "unread slots in their places": (sig.ORVVTD, lambda: (np.int32(4), A, B, 1, 2, 0, 0)),
}


@pytest.mark.parametrize("name", CALLS)
def test_calls(name, sig_code):
    ufunc, make = CALLS[name]
    args = make()
    got = ufunc(*args, sig_code)
    same_bits(got, reference(ufunc, *args, sig_code))
    # out=, and where= leaving the elements it skips alone.
    out = np.full(np.shape(got), 7, got.dtype)
    assert ufunc(*args, sig_code, out=out) is out
    same_bits(out, got)
    mask = np.indices(np.shape(got)).sum(axis=0) % 2 == 0
    out = np.full(np.shape(got), 7, got.dtype)
    ufunc(*args, sig_code, out=out, where=mask)
    same_bits(out, np.where(mask, got, np.array(7, got.dtype)))


def test_result_types_and_codes(sig_code):
    assert sig.SIG101(A, B, 13, sig_code).dtype == np.int32
    assert sig.SUMOF(A, B, sig_code).dtype == np.float64
    # A code per element: the refusal value wherever it is not this build's.
    codes = np.array([sig_code, np.nextafter(np.float32(sig_code), np.float32(np.inf)), 0, np.nan],
                     np.float32)
    same_bits(sig.BS0(100, 1, 90, 1, 5, 10, codes), np.array(
        [sig.BS0(100, 1, 90, 1, 5, 10, sig_code), 100000, 100000, 100000], np.float64))
    # float64 rounded to nearest single before the call, as a host rounds what it passes.
    same_bits(sig.SUMOF(0.1, 0, sig_code), np.float64(np.float32(0.1)))
    same_bits(sig.SUMOF(np.float64(16777217.0), 0, sig_code), np.float64(16777216.0))
    assert sig.accepts(sig_code) and not sig.accepts(sig_code + 1)


F4, F8, I4, I8 = (np.dtype(t) for t in ("f4", "f8", "i4", "i8"))
PLACED = [
    # ufunc, operand types, the loop's types: each operand placed on its own, so a float64
    # beside float32 arrays leaves them float32, and only the wide slot is narrowed in the loop
    (sig.BS105, (F4, F4, F8, F4, F4), (F4, F4, F8, F4, F4, F8)),
    (sig.SUMOF, (np.dtype("i2"), np.dtype("f2"), F8), (F4, F4, F8, F8)),
    (sig.SUMOF, (np.dtype("u4"), I8, F4), (F8, F8, F4, F8)),
    (sig.ORVMRO_D, (I8, I4, np.dtype("u4"), np.dtype("i1"), np.dtype("?"), F4), (I8, I4, I8, I4, I4, F4, I4)),
    (sig.ORVVTD, (I4, F4, F4, F4, F4, I8, I8, F8), (I4, F4, F4, F4, F4, I8, I8, F8, F8)),
]


@pytest.mark.parametrize("ufunc, given, loop", PLACED)
def test_each_operand_keeps_its_loop_type(ufunc, given, loop):
    assert ufunc.resolve_dtypes(given + (None,)) == loop


def test_dtype_and_signature_name_loops(sig_code):
    plain = sig.SUMOF(A, 0.1, sig_code)
    same_bits(sig.SUMOF(A, 0.1, sig_code, dtype=np.float64), plain)
    same_bits(sig.SUMOF(A, 0.1, np.float32(sig_code), signature=("f4", "f8", "f4", "f8")), plain)
    same_bits(sig.SUMOF(A, 0.1, sig_code, signature=(None, "f8", None, None)), plain)
    # The integer slots: int64 named for one of them.
    same_bits(sig.ORVMRO_D(1, 2, 3, 4, 5, sig_code, signature=("i8", None, None, None, None, None, None)),
              sig.ORVMRO_D(1, 2, 3, 4, 5, sig_code))


REFUSED_LOOPS = [
    # keyword arguments naming a loop the ufunc does not have, words the message must hold
    (sig.SUMOF, {"dtype": np.float32}, ["SUMOF", "the result", "float32", "float64"]),
    (sig.SIG101, {"dtype": np.float64}, ["SIG101", "the result", "float64", "int32"]),
    (sig.SUMOF, {"signature": ("i4", None, None, None)}, ["SUMOF", "p1", "int32", "float32 and float64"]),
    (sig.ORVMRO_D, {"signature": (None, "f8") + (None,) * 5}, ["ORVMRO_D", "p2", "float64", "int32 and int64"]),
]


@pytest.mark.parametrize("ufunc, keywords, words", REFUSED_LOOPS)
def test_dtype_and_signature_without_a_loop_are_refused(ufunc, keywords, words, sig_code):
    args = [1] * (ufunc.nin - 1) + [sig_code]
    with pytest.raises(TypeError) as caught:
        ufunc(*args, **keywords)
    for word in words:
        assert word in str(caught.value)


def test_pandas_and_xarray_keep_their_labels(sig_code):
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame({"close": A[0], "mid": B}, index=pd.date_range("2026-01-05", periods=6))
    # pandas 1.5 aligns two Series only when nothing else is passed: one Series, the rest
    # arrays and scalars.
    got = sig.SIG101(frame["close"], frame["mid"].to_numpy(), 13, sig_code)
    assert isinstance(got, pd.Series) and got.index.equals(frame.index)
    same_bits(got.to_numpy(), sig.SIG101(A[0], B, 13, sig_code))
    if int(pd.__version__.split(".")[0]) >= 2:  # pandas 2 aligns any number of Series
        got = sig.SIG101(frame["close"], frame["mid"], 13, sig_code)
        assert isinstance(got, pd.Series) and got.index.equals(frame.index)
        same_bits(got.to_numpy(), sig.SIG101(A[0], B, 13, sig_code))
    both = sig.SUMOF(frame, 1, sig_code)
    assert isinstance(both, pd.DataFrame) and both.columns.equals(frame.columns)
    xr = pytest.importorskip("xarray")
    array = xr.DataArray(A, dims=("day", "asset"), coords={"day": np.arange(4)})
    got = sig.DIFF(array, 1, sig_code)
    assert isinstance(got, xr.DataArray) and got.dims == ("day", "asset")
    same_bits(got.values, sig.DIFF(A, 1, sig_code))


BAD = [
    # call, error, words the message must hold
    (lambda c: sig.ORVMRO_D(np.array([1, 2**40]), 1, 1, 1, 1, c), OverflowError, ["ORVMRO_D", "p1", "1099511627776"]),
    (lambda c: sig.ORVMRO_D(1, 2**40, 1, 1, 1, c), OverflowError, ["ORVMRO_D", "p2"]),
    (lambda c: sig.ORVMRO_D(1, 1, -2**31 - 1, 1, 1, c), OverflowError, ["p3"]),
    # A Python int beyond 64 bits: NumPy 2 converts it for the loop and says so itself.
    (lambda c: sig.ORVMRO_D(1, 1, 1, 2**70, 1, c), OverflowError, ["Python int"] if NUMPY2 else ["ORVMRO_D", "p4"]),
    (lambda c: sig.ORVMRO_D(np.uint64([1]), 1, 1, 1, 1, c), TypeError, ["ORVMRO_D", "p1", "uint64"]),
    (lambda c: sig.ORVMRO_D(1.5, 1, 1, 1, 1, c), TypeError, ["ORVMRO_D", "p1", "int32"]),
    (lambda c: sig.SUMOF(np.array([1, 2], dtype=object), 1, c), TypeError, ["SUMOF", "p1", "object", "float32"]),
    (lambda c: sig.SUMOF(1, np.array(["1"]), c), TypeError, ["SUMOF", "p2", "float32"]),
    (lambda c: sig.SIG101(1, 1, np.array([1j]), c), TypeError, ["SIG101", "p3", "complex128"]),
    (lambda c: sig.DIFF(1, 1, np.datetime64("2026-01-01")), TypeError, ["DIFF", "code"]),
]


def test_a_python_int_beyond_64_bits_in_a_single_slot(sig_code):
    if NUMPY2:  # converted through float64, as an int64 is
        same_bits(sig.SUMOF(2**70, 0, sig_code), np.float64(2.0**70))
    else:
        with pytest.raises(OverflowError, match="SUMOF: argument p1 .*integer too large"):
            sig.SUMOF(2**70, 0, sig_code)


@pytest.mark.parametrize("call, error, words", BAD)
def test_bad_inputs(call, error, words, sig_code):
    with pytest.raises(error) as caught:
        call(sig_code)
    for word in words:
        assert word in str(caught.value)
