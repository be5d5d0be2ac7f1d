"""Every row of the signal case files (docs/cases.md) through the ufuncs, bit for bit: one
call per row, and every row of an export at once as arrays, float32 and float64, with the
code per element and broadcast, in each floating-point state of the calling thread, which
each call must leave as it found it. WEP has no ufunc; its rows are left out."""
import fractions
import re

import numpy as np
import pytest

import orv.sig
from conftest import case_files
from fp_state import STATES, state

ROWS = {r.name: r for r in orv.sig.TABLE}
BY_ORDINAL = {f"@{r.ordinal}": r for r in orv.sig.TABLE}

SINGLE = (24, -149, 128)   # precision, exponent of the least bit, limit exponent
DOUBLE = (53, -1074, 1024)


def nearest(value, fmt):
    """The bits-exact nearest number of FMT to the Fraction VALUE >= 0 (ties to even), as
    a Python float (exact for both formats)."""
    precision, least, limit = fmt
    if value == 0:
        return 0.0
    e = max(value.numerator.bit_length() - value.denominator.bit_length() - precision, least)
    while True:
        scaled = value / fractions.Fraction(2) ** e
        q, r = divmod(scaled.numerator, scaled.denominator)
        if q >= 1 << precision:
            e += 1
            continue
        if 2 * r > scaled.denominator or (2 * r == scaled.denominator and q & 1):
            q += 1
        if q.bit_length() + e > limit:
            return float("inf")
        return float(fractions.Fraction(q) * fractions.Fraction(2) ** e)


def magnitude(text, fmt):
    if re.fullmatch(r"inf(inity)?", text, re.I):
        return float("inf")
    if re.fullmatch(r"nan(\(\w*\))?", text, re.I):
        return float("nan")
    m = re.fullmatch(r"0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?(?:[pP]([+-]?\d+))?", text)
    if m and (m[1] + (m[2] or "")):
        digits = m[1] + (m[2] or "")
        exponent = int(m[3] or 0) - 4 * len(m[2] or "")
        return nearest(fractions.Fraction(int(digits, 16)) * fractions.Fraction(2) ** exponent, fmt)
    m = re.fullmatch(r"(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?", text)
    if m and (m[1] + (m[2] or "")):
        digits = m[1] + (m[2] or "")
        exponent = int(m[3] or 0) - len(m[2] or "")
        if exponent < -5000:
            return 0.0
        if exponent > 5000:
            return float("inf") if int(digits) else 0.0
        return nearest(fractions.Fraction(int(digits)) * fractions.Fraction(10) ** exponent, fmt)
    raise ValueError(f"not a number: {text!r}")


def single_bits(text):
    m = re.fullmatch(r"bits:([0-9a-fA-F]{1,8})", text)
    if m:
        return int(m[1], 16)
    negative = text.startswith("-")
    body = text[1:] if text[:1] in "+-" else text
    v = magnitude(body, SINGLE)
    bits = 0x7FC00000 if v != v else int(np.float32(v).view(np.uint32))
    return bits | 0x80000000 if negative else bits


def code_bits(text, code):
    bits = int(np.float32(code).view(np.uint32))
    away = -1 if bits & 0x80000000 else 1
    return {"code": bits, "code+ulp": bits + away, "code-ulp": bits - away}.get(text) \
        if text.startswith("code") else single_bits(text)


def int32(text):
    if re.fullmatch(r"0[xX][0-9a-fA-F]{1,8}", text):
        v = int(text, 16)
        return v - (1 << 32) if v >= 1 << 31 else v
    v = int(text)
    assert -2**31 <= v < 2**31, text
    return v


def double_bits(text):
    m = re.fullmatch(r"bits:([0-9a-fA-F]{1,16})", text)
    if m:
        return int(m[1], 16)
    negative = text.startswith("-")
    body = text[1:] if text[:1] in "+-" else text
    v = magnitude(body, DOUBLE)
    bits = 0x7FF8000000000000 if v != v else int(np.float64(v).view(np.uint64))
    return bits | 1 << 63 if negative else bits


class Case:
    """One row: the export, its arguments as the bits of float32 / int32 values, and the
    bits of the expected result."""

    def __init__(self, where, words, code):
        arrow = words.index("->")
        self.where = where
        self.row = BY_ORDINAL[words[0]] if words[0].startswith("@") else ROWS[words[0]]
        args = words[1:arrow]
        if self.row.slots.endswith("c") and len(args) + 1 == len(self.row.slots):
            args.append("code")
        assert len(args) == len(self.row.slots), where
        self.args = []
        for slot, text in zip(self.row.slots, args):
            if slot in "ix":
                self.args.append(np.int32(int32(text)))
            else:
                bits = code_bits(text, code) if slot == "c" else single_bits(text)
                self.args.append(np.uint32(bits).view(np.float32))
        wanted = words[arrow + 1]
        floating = self.row.result == "floating"
        if wanted == "refused":
            value = self.row.refusal
            self.expected = int(np.float64(value).view(np.uint64)) if floating else int(value)
        else:
            self.expected = double_bits(wanted) if floating else int32(wanted)

    def got(self, result):
        result = np.asarray(result)
        if self.row.result == "floating":
            assert result.dtype == np.float64
            return result.view(np.uint64).astype(object)
        assert result.dtype == np.int32
        return result.astype(object)


def read_cases(config):
    code = config.getoption("--sig-code")
    cases = []
    for path in case_files(config):
        for number, line in enumerate(path.read_text(encoding="latin-1").splitlines(), 1):
            words = line.split("#", 1)[0].split()
            if not words or words[0] in ("WEP", "@1"):
                continue
            cases.append(Case(f"{path.name}:{number}", words, code))
    return cases


def pytest_generate_tests(metafunc):
    if "case" in metafunc.fixturenames:
        cases = read_cases(metafunc.config)
        assert cases, "no case files given (--case)"
        metafunc.parametrize("case", cases, ids=[c.where for c in cases])
    if "batch" in metafunc.fixturenames:
        by_export = {}
        for c in read_cases(metafunc.config):
            by_export.setdefault(c.row.name, []).append(c)
        metafunc.parametrize("batch", list(by_export.values()), ids=list(by_export))


def test_case_row(case):
    ufunc = getattr(orv.sig, case.row.name)
    assert case.got(ufunc(*case.args)) == case.expected, case.where


@pytest.mark.parametrize("fp", [None] + list(STATES))
def test_cases_as_arrays(batch, fp, sig_code):
    row = batch[0].row
    ufunc = getattr(orv.sig, row.name)
    columns = [np.array([c.args[j] for c in batch]) for j in range(len(row.slots))]
    everything = list(range(len(batch)))
    # float64 arrays take the other loop, which rounds to single itself.
    with np.errstate(invalid="ignore"):  # a signalling NaN turns quiet on the way
        wide = [a.astype(np.float64) if a.dtype == np.float32 else a for a in columns]
    calls = [("float32", columns, everything), ("float64", wide, everything)]
    # The rows with this build's own code, the code broadcast as one scalar: checked once.
    own_bits = np.float32(sig_code).view(np.uint32)
    own = [i for i in everything if columns[-1][i].view(np.uint32) == own_bits]
    if own:
        calls.append(("broadcast code", [a[own] for a in columns[:-1]] + [np.float32(sig_code)],
                      own))
    for name, args, rows in calls:
        with state(fp):
            result = ufunc(*args)
        got = batch[0].got(result)
        bad = [batch[i].where for i, g in zip(rows, got) if g != batch[i].expected]
        assert not bad, f"{name} arrays in state {fp}: {bad[:5]}"
