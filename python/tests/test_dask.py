"""Dask: a real dask.distributed cluster of two worker processes on the loopback address
computes ufuncs over a chunked Dask array and a Dask DataFrame column, one of them in a
changed floating-point state on the worker, and gets NumPy's bits. Every server of the
cluster listens on 127.0.0.1 only. Bounded in time; the cluster is always shut down."""
import os

import numpy as np
import pytest

from orv import sig

da = pytest.importorskip("dask.array")
dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")
pd = pytest.importorskip("pandas")

TIMEOUT = 120  # seconds for any one step
N = 200_000


def in_changed_state(p1, p2, p3, code):
    """A task that computes in a state of its own on the worker: everything changed where
    the processor has it (rounding up, subnormals flushed, traps on), else rounding up."""
    from fp_state import STATES, state
    with state("everything_changed" if "everything_changed" in STATES else "rounding_up"):
        return sig.SIG101(p1, p2, p3, code)


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                  host="127.0.0.1", dashboard_address="127.0.0.1:0",
                                  worker_dashboard_address="127.0.0.1:0", silence_logs=40,
                                  timeout=TIMEOUT) as cluster, \
            distributed.Client(cluster, timeout=TIMEOUT) as c:
        c.wait_for_workers(2, timeout=TIMEOUT)
        yield c


def test_cluster_gives_numpy_bits(client, sig_code):
    rng = np.random.default_rng(3)
    close = rng.uniform(90, 110, N).astype(np.float32)
    mid = rng.uniform(90, 110, N).astype(np.float32)
    pct = rng.uniform(0, 20, N).astype(np.float32)
    chunks = N // 8
    dclose, dmid, dpct = (da.from_array(a, chunks=chunks) for a in (close, mid, pct))

    lazy = sig.SIG101(dclose, dmid, dpct, sig_code)
    assert isinstance(lazy, da.Array)  # through __array_ufunc__, nothing computed yet
    got = client.compute(lazy).result(timeout=TIMEOUT)
    assert got.tobytes() == sig.SIG101(close, mid, pct, sig_code).tobytes()

    changed = da.map_blocks(in_changed_state, dclose, dmid, dpct, np.float32(sig_code),
                            dtype=np.int32)
    assert client.compute(changed).result(timeout=TIMEOUT).tobytes() == got.tobytes()

    frame = dd.from_pandas(pd.DataFrame({"close": close, "mid": mid}), npartitions=4)
    column = sig.SUMOF(frame["close"], 0.5, sig_code)
    series = client.compute(column).result(timeout=TIMEOUT)
    assert series.to_numpy().tobytes() == sig.SUMOF(close, 0.5, sig_code).tobytes()
    assert set(client.run(lambda: __import__("orv").__file__).keys()) == \
        set(client.scheduler_info()["workers"])


def test_cluster_listens_on_loopback_only(client):
    """The scheduler and the nannies run in this process, each worker in one of its own:
    every socket any of them listens on is on 127.0.0.1 (dashboards included)."""
    psutil = pytest.importorskip("psutil")
    workers = client.run(os.getpid)
    assert len(workers) == 2
    listening = [(pid, c.laddr) for pid in [os.getpid(), *workers.values()]
                 for c in psutil.Process(pid).connections(kind="inet")
                 if c.status == psutil.CONN_LISTEN]
    assert listening and all(addr.ip == "127.0.0.1" for _, addr in listening), listening
