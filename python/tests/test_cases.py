"""Every row of the signal case files (docs/cases.md) through the ufuncs, bit for bit: one
call per row, and every row of an export at once as arrays, float32 and float64, with the
code per element and broadcast, in each floating-point state of the calling thread, which
each call must leave as it found it, through every copy of the loops the processor runs. WEP
has no ufunc; its rows are left out."""
import numpy as np
import pytest

import orv.sig
from conftest import case_rows
from fp_state import STATES, state

ROWS = {r.name: r for r in orv.sig.TABLE}


class Case:
    """One row: the export, its arguments as float32 / int32 values of the row's bits, and
    the bits of the expected result."""

    def __init__(self, where, name, words, expected):
        self.where = where
        self.row = ROWS[name]
        assert len(words) == len(self.row.slots), where
        self.args = [np.uint32(w).view(np.int32 if slot in "ix" else np.float32)
                     for slot, w in zip(self.row.slots, words)]
        floating = self.row.result == "floating"
        self.expected = expected if floating else int(np.uint32(expected).view(np.int32))

    def got(self, result):
        result = np.asarray(result)
        if self.row.result == "floating":
            assert result.dtype == np.float64
            return result.view(np.uint64).astype(object)
        assert result.dtype == np.int32
        return result.astype(object)


def read_cases(config):
    return [Case(*row) for row in case_rows(config) if row[1] != "WEP"]


def pytest_generate_tests(metafunc):
    if "case" in metafunc.fixturenames:
        cases = read_cases(metafunc.config)
        assert cases, "no case rows given (--case-rows)"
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
def test_cases_as_arrays(batch, fp, sig_code, loop_copy):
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
