#!/usr/bin/env python3
"""Benchmark of the orv ufuncs (not a test): everything side by side in one run.

usage: PYTHONPATH=build/native/python/package /usr/bin/python3 python/bench/bench.py \
           --library=build/native/signal/libORVSIG32.so --code=731915 [--quick]

- every ufunc against the floor of its signature in the same module (orv._sig.floors: the
  same loops reading every argument once and writing a result, with no other work), per
  element, at 10^3, 10^5 and 10^7 elements, through each copy of the loops the processor
  runs (baseline, avx2, avx512);
- the ctypes call per element of examples/python against the library LIBRARY (10^3 calls);
- NumPy expressions of the same formulas, temporaries and all, for a band signal (SIG101),
  an entry level (BENTRY) and a ratio (ORVRATED), with whether they give the same bits;
- where numba is installed (Debian's python3-numba; optional, nothing else needs it), its
  @vectorize of the same formulas for a few exports, written as a user would write them in
  double precision from the singles, into the same out arrays, with whether they give the
  library's bits;
- Dask: dask.distributed clusters of 1, 2, 4 and 8 worker processes (one thread each, or
  PxT in --workers) on 127.0.0.1 over DASK_ELEMENTS elements (8*10^8) made on the workers,
  in chunks of 10^6, 4*10^6 and 10^7: SIG101 and a sum made and reduced in one graph, and
  reduced from inputs kept on the workers, with the speed-up against the ideal and the
  workers' summed task time; the fixed cost of a graph and the cost of a task; 10^8 results
  gathered to the client against reduced on the workers. --only=dask runs it alone.

Each figure is the best of several runs; what is compared is timed in turn, run after run.
Prints Markdown tables.
"""
import argparse
import ctypes
import os
import platform
import time

import numpy as np

import orv
from orv import sig
try:
    from orv._sig import floors
except ImportError:
    raise SystemExit("this orv has no benchmark floors (the wheel is built without them): run "
                     "the benchmark against the build tree's package, build/native/python/package")

rng = np.random.default_rng(5)


def best_of_each(fns, repeat, number=1):
    """The best time per call, in seconds, of each of FNS over REPEAT runs of NUMBER calls,
    timed in turn, run after run: a change in the machine's load between them then falls on
    all of them alike."""
    times = [[] for _ in fns]
    for _ in range(repeat):
        for fn, kept in zip(fns, times):
            t = time.perf_counter()
            for _ in range(number):
                fn()
            kept.append((time.perf_counter() - t) / number)
    return [min(kept) for kept in times]


def best(fn, repeat, number=1):
    """The best time of REPEAT runs of NUMBER calls, per call, in seconds."""
    return best_of_each([fn], repeat, number)[0]


def inputs(row, n):
    """Realistic arguments: prices near 100, percentages, small integers; the code broadcast."""
    args = []
    for j, slot in enumerate(row.slots):
        if slot == "s":
            args.append(rng.uniform(90, 110, n).astype(np.float32) if j < 2
                        else rng.uniform(0, 20, n).astype(np.float32))
        elif slot in "ix":
            args.append(rng.integers(1, 100, n, dtype=np.int32))
    return args


def repeats(n):
    return (9, 200) if n <= 1_000 else (9, 20) if n <= 100_000 else (5, 1)


def ufuncs_vs_floor(code, sizes):
    for copy in orv._sig.loop_copies:
        orv._sig.use_loops(copy)
        ufuncs_vs_floor_in(copy, code, sizes)
    orv._sig.use_loops(orv.settings["loops"])


def ufuncs_vs_floor_in(copy, code, sizes):
    print(f"\n### Every ufunc against the floor of its signature, {copy} loops (ns per element)\n")
    print("| ufunc | " + " | ".join(f"10^{len(str(n)) - 1} | ratio" for n in sizes) + " |")
    print("|---|" + "---|---|" * len(sizes))
    code = np.float32(code)
    for row in sig.TABLE:
        if row.name not in sig.EXPORTS:
            continue
        cells = []
        for n in sizes:
            args = inputs(row, n) + [code]
            work, floor = getattr(sig, row.name), floors[row.name]
            out = np.empty(n, np.float64 if row.result == "floating" else np.int32)
            r, k = repeats(n)
            t_work, t_floor = (t / n * 1e9 for t in best_of_each(
                [lambda: work(*args, out=out), lambda: floor(*args, out=out)], r, k))
            cells += [f"{t_work:.2f}", f"{t_work / t_floor:.2f}"]
        print(f"| {row.name} | " + " | ".join(cells) + " |")


def ctypes_vs_ufunc(library, code):
    print("\n### The ctypes call per element against the ufunc (ns per element)\n")
    lib = ctypes.CDLL(library)
    print("| export | ctypes, 10^3 calls | ufunc, 10^3 | ufunc, 10^5 | ctypes / ufunc (10^3) | ctypes / ufunc (10^5) |")
    print("|---|---|---|---|---|---|")
    for name in ("SIG101", "BENTRY", "ORVRATED", "SS0"):
        row = next(r for r in sig.TABLE if r.name == name)
        fn = getattr(lib, name)
        fn.argtypes = [ctypes.c_float if s in "sc" else ctypes.c_int32 for s in row.slots]
        fn.restype = ctypes.c_double if row.result == "floating" else ctypes.c_int32
        small = inputs(row, 1000)
        columns = [a.tolist() for a in small]
        calls = list(zip(*columns))

        def per_call():
            for values in calls:
                fn(*values, code)

        t_ctypes = best(per_call, 5) / 1000 * 1e9
        ufunc = getattr(sig, name)
        t_small = best(lambda: ufunc(*small, np.float32(code)), 7, 200) / 1000 * 1e9
        big = inputs(row, 100_000)
        t_big = best(lambda: ufunc(*big, np.float32(code)), 7, 5) / 100_000 * 1e9
        print(f"| {name} | {t_ctypes:.0f} | {t_small:.2f} | {t_big:.2f} | "
              f"{t_ctypes / t_small:.0f} | {t_ctypes / t_big:.0f} |")


# The formulas as a user would write them with NumPy, in double precision from the singles.
def numpy_sig101(p1, p2, p3):
    f = p3.astype(np.float64) * 0.01
    w2 = p2.astype(np.float64)
    w1 = p1.astype(np.float64)
    return np.where(((1.0 - f) * w2 <= w1) & (w1 <= (f + 1.0) * w2), 1, -1).astype(np.int32)


def numpy_bentry(p1, p2, p3, p4):
    w2 = p2.astype(np.float64)
    r = (p1.astype(np.float64) - w2) * p4.astype(np.float64) * np.float64(np.float32(0.01)) + w2
    w3 = p3.astype(np.float64)
    return np.where(w3 > r, w3, r)


def numpy_orvrated(p1, p2, p3):
    w1 = p1.astype(np.float64)
    d = (w1 - p2.astype(np.float64)).astype(np.float32).astype(np.float64)
    with np.errstate(divide="ignore", invalid="ignore"):
        r = 100.0 - (w1 - p3.astype(np.float64)) / d * 100.0
    return np.where(d == 0.0, 0.0, r)


def numpy_vs_ufunc(code, sizes):
    print("\n### NumPy expressions of the same formulas against the ufunc (ns per element)\n")
    print("| formula | " + " | ".join(f"NumPy 10^{len(str(n)) - 1} | ufunc | NumPy / ufunc"
                                       for n in sizes) + " | same bits |")
    print("|---|" + "---|---|---|" * len(sizes) + "---|")
    for name, expression in (("SIG101", numpy_sig101), ("BENTRY", numpy_bentry),
                             ("ORVRATED", numpy_orvrated)):
        row = next(r for r in sig.TABLE if r.name == name)
        cells, same = [], True
        for n in sizes:
            args = inputs(row, n)
            ufunc = getattr(sig, name)
            r, k = repeats(n)
            t_numpy, t_ufunc = (t / n * 1e9 for t in best_of_each(
                [lambda: expression(*args), lambda: ufunc(*args, np.float32(code))], r, k))
            same = same and expression(*args).tobytes() == ufunc(*args, np.float32(code)).tobytes()
            cells += [f"{t_numpy:.2f}", f"{t_ufunc:.2f}", f"{t_numpy / t_ufunc:.1f}"]
        print(f"| {name} | " + " | ".join(cells) + f" | {'yes' if same else 'no'} |")


# The formulas as a user would write them for numba's @vectorize, compiled on first use:
# (name, result, function of the slots the formula reads). No caller gate.
def numba_formulas():
    F01 = np.float64(np.float32(0.01))
    f8 = np.float64

    def sig101(p1, p2, p3):
        f = f8(p3) * 0.01
        b, x = f8(p2), f8(p1)
        return 1 if (1.0 - f) * b <= x and x <= (f + 1.0) * b else -1

    def bentry(p1, p2, p3, p4):
        r = ((f8(p1) - f8(p2)) * f8(p4)) * F01 + f8(p2)
        return f8(p3) if f8(p3) > r else r

    def bs0(p1, p2, p3, p4, p5, p6):
        if f8(p5) / f8(p6) >= f8(p1) - f8(p3):
            return f8(p3)
        return f8(p1) - ((f8(p4) * f8(p6)) * 0.06 + (f8(p2) * f8(p5)) * F01) / f8(p6)

    def bs2(p1, p2, p3, p4):
        if p3 >= p4 and p1 > p2:
            return f8(p1)
        if p3 > p4 or p1 >= p2:
            return f8(p2)
        return f8(p1)

    def orvrated(p1, p2, p3):
        d = f8(np.float32(f8(p1) - f8(p2)))
        if d == 0.0:
            return 0.0
        return 100.0 - ((f8(p1) - f8(p3)) / d) * 100.0

    def sumof(p1, p2):
        return f8(p1) + f8(p2)

    return [("SIG101", "int32", sig101), ("BENTRY", "float64", bentry), ("BS0", "float64", bs0),
            ("BS2", "float64", bs2), ("ORVRATED", "float64", orvrated), ("SUMOF", "float64", sumof)]


def numba_vs_ufunc(code, sizes):
    try:
        import numba
    except ImportError:
        print("\n(numba is not installed: no comparison with its @vectorize)")
        return
    print(f"\n### numba {numba.__version__} @vectorize of the same formulas against the ufunc "
          f"({orv.settings['loops']} loops; ns per element, into out)\n")
    print("| formula | " + " | ".join(f"numba 10^{len(str(n)) - 1} | ufunc | ufunc / numba"
                                       for n in sizes) + " | same bits |")
    print("|---|" + "---|---|---|" * len(sizes) + "---|")
    for name, result, formula in numba_formulas():
        row = next(r for r in sig.TABLE if r.name == name)
        read = sum(s in "si" for s in row.slots)
        compiled = numba.vectorize([f"{result}({', '.join(['float32'] * read)})"])(formula)
        cells, same = [], True
        for n in sizes:
            args = inputs(row, n)
            ufunc = getattr(sig, name)
            out = np.empty(n, result)
            r, k = repeats(n)
            # numba's loops raise the flags of a zero divisor that their formula then does
            # not use (ORVRATED's guard), which NumPy would print a warning for each time.
            with np.errstate(all="ignore"):
                t_numba, t_ufunc = (t / n * 1e9 for t in best_of_each(
                    [lambda: compiled(*args, out=out),
                     lambda: ufunc(*args, np.float32(code), out=out)], r, k))
                theirs = compiled(*args)
            same = same and theirs.tobytes() == ufunc(*args, np.float32(code)).tobytes()
            cells += [f"{t_numba:.2f}", f"{t_ufunc:.2f}", f"{t_ufunc / t_numba:.2f}"]
        print(f"| {name} | " + " | ".join(cells) + f" | {'yes' if same else 'no'} |")


# The C allocator of each worker keeps the memory of a freed chunk for the next one. Dask's
# nanny starts workers with MALLOC_TRIM_THRESHOLD_=65536, which also fixes glibc's mmap
# threshold at 128 KiB: every array of a chunk is then mapped afresh and given back when
# freed, and each task pays a page fault for every 4 KiB it writes, several times the
# ufunc's own work, more so when several processes fault at once. Arrays of up to 32 MiB
# (glibc's largest threshold) come from the heap and are reused with these. The C library
# reads them when a process starts, so they go in the nanny's environment for the workers it
# starts (distributed.nanny.pre-spawn-environ), not in LocalCluster(env=...), which Python
# sets in the worker once it runs.
WORKER_MALLOC = {"MALLOC_TRIM_THRESHOLD_": 2**28, "MALLOC_MMAP_THRESHOLD_": 2**25}

# Tasks of the graph that measures what a task costs Dask: one-chunk sums of ten elements
# and the sum of their results.
TINY_TASKS = 200

# Elements of the result gathered to the client, at most.
GATHERED = 10**8


def task_time(stream):
    """The workers' summed time in the tasks of a task stream, in seconds."""
    return sum(s["stop"] - s["start"] for task in stream.data for s in task["startstops"]
               if s["action"] == "compute")


def dask_patterns(code, elements, clusters, chunk_sizes):
    """SIG101 and a sum over a Dask array made on the workers, by the patterns docs/python.md
    shows, on each cluster of CLUSTERS (worker processes, threads a worker), for each chunk
    size: inputs made and reduced in one graph; reduced from inputs kept on the workers
    (persist), with the workers' summed task time. Then what a graph and a task cost Dask on
    each cluster, and a part of the result gathered to the client against reduced there."""
    import dask
    import dask.array as da
    import distributed
    from dask.distributed import Client, LocalCluster, get_task_stream, wait

    print(f"\n### Dask: SIG101 and a sum over {elements:.0e} float32 elements\n\n"
          f"Dask {dask.__version__}, distributed {distributed.__version__}; load is the "
          f"1-minute load average after the row\n")
    print("| workers | threads | chunk | chunks | made and reduced, s | speed-up | "
          "persisted and reduced, s | speed-up | its task time summed, s | of the first's | "
          "load |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    first, costs = {}, []
    for workers, threads in clusters:
        # No thread pools of NumPy's libraries inside a worker: the ufunc loops and the sums
        # run in the workers' own threads. Every server on 127.0.0.1.
        single = {v: "1" for v in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS")}
        spawn = {f"distributed.nanny.pre-spawn-environ.{k}": v for k, v in WORKER_MALLOC.items()}
        with dask.config.set(spawn), \
                LocalCluster(n_workers=workers, threads_per_worker=threads, processes=True,
                             host="127.0.0.1", dashboard_address="127.0.0.1:0",
                             worker_dashboard_address="127.0.0.1:0", silence_logs=40,
                             env=single) as cluster, Client(cluster) as client:
            runs = iter(range(10**9))

            # Every run builds a graph of its own (another seed, another band), so that no
            # result of an earlier run, under the same key, stands in for the work.
            def tiny(tasks):
                return da.ones(10 * tasks, chunks=10).sum(split_every=tasks) + next(runs)

            def prices(chunk):
                return da.random.RandomState(next(runs)).uniform(
                    90, 110, elements, chunks=chunk).astype(np.float32)

            def signal(p):
                band = np.float32(13 + next(runs) % 1000 * 1e-3)
                return sig.SIG101(p, np.float32(100), band, np.float32(code))

            t_graph = best(lambda: tiny(1).compute(), 20)
            t_tasks = best(lambda: tiny(TINY_TASKS).compute(), 5)
            for chunk in chunk_sizes:
                signal(prices(chunk)).sum().compute()  # warm the workers: imports, first pages
                t_made = best(lambda: signal(prices(chunk)).sum().compute(), 3)
                kept = prices(chunk).persist()
                wait(kept)
                t_kept = best(lambda: signal(kept).sum().compute(), 5)
                # The workers' own time in the tasks of one more such graph: when it grows
                # with the workers, each task runs slower, not Dask's scheduling.
                with get_task_stream() as stream:
                    signal(kept).sum().compute()
                busy = task_time(stream)
                if chunk == chunk_sizes[0]:
                    # Gathering costs by the byte: a part of the result is enough to show it.
                    part = kept[:GATHERED]
                    t_gather = best(lambda: signal(part).compute(), 2)
                    t_reduce = best(lambda: signal(part).sum().compute(), 2)
                    del part
                del kept
                made0, kept0, busy0, threads0 = first.setdefault(
                    chunk, (t_made, t_kept, busy, workers * threads))
                ideal = f" of {workers * threads / threads0:.3g}"
                print(f"| {workers} | {threads} | {chunk:.0e} | {-(-elements // chunk)} | "
                      f"{t_made:.2f} | {made0 / t_made:.1f}{ideal} | {t_kept:.3f} | "
                      f"{kept0 / t_kept:.1f}{ideal} | {busy:.3f} | {busy / busy0:.2f} | "
                      f"{os.getloadavg()[0]:.1f} |")
            costs.append((workers, threads, t_graph, (t_tasks - t_graph) / TINY_TASKS,
                          t_gather, t_reduce))
    print(f"\nWhat Dask costs: a one-chunk graph (the fixed cost of a graph), each further task "
          f"of a graph of {TINY_TASKS} one-chunk sums, and the first {GATHERED:.0e} results of "
          f"the persisted input in chunks of {chunk_sizes[0]:.0e} gathered to the client "
          f"against reduced on the workers\n")
    print("| workers | threads | one-chunk graph, ms | a task, ms | gathered, s | reduced, s |")
    print("|---|---|---|---|---|---|")
    for workers, threads, t_graph, t_task, t_gather, t_reduce in costs:
        print(f"| {workers} | {threads} | {t_graph * 1e3:.1f} | {t_task * 1e3:.2f} | "
              f"{t_gather:.2f} | {t_reduce:.3f} |")


SECTIONS = ("floor", "ctypes", "numpy", "numba", "dask")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--library", required=True, help="libORVSIG32.so of the same settings")
    parser.add_argument("--code", type=float, required=True, help="the ORVSIG32 caller code")
    parser.add_argument("--dask-elements", type=float, default=8e8)
    parser.add_argument("--workers", default="1,2,4,8",
                        help="Dask clusters, a list of worker processes, each with one thread "
                             "or PxT: P processes of T threads")
    parser.add_argument("--chunks", default="1e6,4e6,1e7", help="Dask chunk sizes, in elements")
    parser.add_argument("--only", help="the sections to run, a list of " + ",".join(SECTIONS))
    parser.add_argument("--quick", action="store_true", help="small sizes, to try the script")
    args = parser.parse_args()
    if not sig.accepts(args.code):
        parser.error("that is not this build's ORVSIG32 caller code")
    only = SECTIONS if args.only is None else args.only.split(",")
    if set(only) - set(SECTIONS):
        parser.error(f"--only: no section {', '.join(sorted(set(only) - set(SECTIONS)))}")
    sizes = [1_000, 10_000] if args.quick else [1_000, 100_000, 10_000_000]
    print(f"orv {orv.__version__} ({orv.settings['commit'][:12]}), NumPy {np.__version__}, "
          f"Python {platform.python_version()}, {platform.machine()}, "
          f"{os.cpu_count()} logical CPUs")
    if "floor" in only:
        ufuncs_vs_floor(args.code, sizes)
    if "ctypes" in only:
        ctypes_vs_ufunc(args.library, args.code)
    if "numpy" in only:
        numpy_vs_ufunc(args.code, sizes)
    if "numba" in only:
        numba_vs_ufunc(args.code, sizes)
    if "dask" in only:
        elements = 1e6 if args.quick else args.dask_elements
        chunks = [1e5] if args.quick else [float(c) for c in args.chunks.split(",")]
        try:
            clusters = [tuple(int(n) for n in (w + "x1").split("x")[:2])
                        for w in args.workers.split(",")]
        except ValueError:
            parser.error(f"--workers: not a list of P or PxT: {args.workers}")
        if min(n for c in clusters for n in c) < 1:
            parser.error(f"--workers: no cluster without workers or threads: {args.workers}")
        dask_patterns(args.code, int(elements), clusters, [int(c) for c in chunks])


if __name__ == "__main__":
    main()
