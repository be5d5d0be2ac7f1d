#!/usr/bin/env python3
"""Calls ORVSIG32 from Python through ctypes.

usage: orvsig32_ctypes.py LIBRARY CALLER-CODE
  python3 orvsig32_ctypes.py /opt/orv/bin/libORVSIG32.so 731915
  py -3-32 orvsig32_ctypes.py C:\\orv\\win32\\ORVSIG32.dll 731915   (a 32-bit Python)
  py -3-64 orvsig32_ctypes.py C:\\orv\\win64\\ORVSIG32.dll 731915   (a 64-bit Python)

Python 3.8 and later look for a bare DLL name neither in the current folder nor on PATH,
so on Windows the script makes the path it is given a full one. A Python loads the build of
its own size, win32 or win64. On 32-bit Windows the exports are stdcall, so the library is
opened with WinDLL (on 64-bit Windows WinDLL and CDLL are the same); elsewhere they use the
C convention and CDLL is right. Every argument is 32 bits wide: c_float for a
single, c_int32 for an integer, and the caller code is a c_float as well. Declaring
argtypes matters: without them ctypes would pass Python floats as doubles.
"""
import ctypes
import os
import sys

S, I = ctypes.c_float, ctypes.c_int32

# name: (argument types, result type), the exact signatures of the exports.
SIGNATURES = {
    "WEP": ([I], I),
    "SIG101": ([S, S, S, S], I),
    "BENTRY": ([S, S, S, S, S], ctypes.c_double),
    "SUMOF": ([S, S, S], ctypes.c_double),
    "ORVMRO_D": ([I, I, I, I, I, S], I),
    "BS0": ([S, S, S, S, S, S, S], ctypes.c_double),
}


def load(path):
    if sys.platform == "win32":
        lib = ctypes.WinDLL(os.path.abspath(path))
    else:
        lib = ctypes.CDLL(path)
    for name, (args, result) in SIGNATURES.items():
        f = getattr(lib, name)
        f.argtypes = args
        f.restype = result
    return lib


def main(argv):
    if len(argv) != 3:
        print("usage: orvsig32_ctypes.py LIBRARY CALLER-CODE", file=sys.stderr)
        return 2
    lib = load(argv[1])
    code = float(argv[2])
    # %.17g: the same digits as the C examples print.
    print("WEP %d" % lib.WEP(0))
    print("SIG101 %d" % lib.SIG101(87, 100, 13, code))
    print("BENTRY %.17g" % lib.BENTRY(120, 100, 0, 50, code))
    print("SUMOF %.17g" % lib.SUMOF(16777216, 1, code))
    print("ORVMRO_D %d" % lib.ORVMRO_D(5, 100, 3, 7, 20, code))
    print("refused SIG101 %d" % lib.SIG101(87, 100, 13, 0))
    print("refused BS0 %.17g" % lib.BS0(100, 2, 90, 10, 3, 1, 0))
    print("refused ORVMRO_D %d" % lib.ORVMRO_D(5, 100, 3, 7, 20, 0))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
