"""Threads: many at once, each in a floating-point state of its own, give the same bits,
and a ufunc loop lets other Python threads run while it works (NumPy releases the GIL
around loops that do not need the Python API)."""
import threading
import time

import numpy as np
import pytest

from fp_state import STATES, state
from orv import sig

N = 2_000_000
rng = np.random.default_rng(11)
ARGS = [rng.uniform(50, 150, N).astype(np.float32) for _ in range(6)]


def test_threads_in_every_state_give_the_same_bits(sig_code):
    want = sig.SS0(*ARGS, sig_code).tobytes()
    results, errors = {}, []

    def work(name):
        try:
            with state(name):
                results[name] = sig.SS0(*ARGS, sig_code).tobytes()
        except BaseException as e:  # reported by the main thread
            errors.append(e)

    names = [None] + list(STATES)
    threads = [threading.Thread(target=work, args=(names[i % len(names)],)) for i in range(16)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
    assert not errors and len(results) == len(names)
    assert all(r == want for r in results.values())


BIG = 20_000_000
LONG_CALLS = {
    "float32": (sig.BENTRY, lambda: [np.resize(a, BIG) for a in ARGS[:4]]),
    # int64, NumPy's default integer, is narrowed inside the loop, without the GIL too.
    "int64": (sig.ORVMRO_D, lambda: [np.resize(np.arange(1000), BIG)] * 5),
}


@pytest.mark.parametrize("name", LONG_CALLS)
def test_a_loop_releases_the_gil(name, sig_code):
    ufunc, make = LONG_CALLS[name]
    args = make()
    span = {}

    def work():
        span["start"] = time.perf_counter()
        ufunc(*args, sig_code)
        span["end"] = time.perf_counter()

    stamps = []
    t = threading.Thread(target=work)
    t.start()
    while t.is_alive():
        stamps.append(time.perf_counter())
    t.join()
    start, end = span["start"], span["end"]
    middle = [s for s in stamps if start + (end - start) * 0.25 < s < end - (end - start) * 0.25]
    assert middle, "no Python code ran while the loop worked"
