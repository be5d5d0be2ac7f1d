"""orv: the ORVSIG32 and ORVREC32 exports over NumPy arrays, with the libraries' own bits.

orv.sig  one NumPy ufunc per ORVSIG32 export (orv.sig.SIG101, ...), drawn from the export
         table: broadcasting, out=, where=, pandas, xarray and Dask work as with any ufunc.
orv.rec  the recovery exports (orv.rec.RECOVER21, ...) and the parameter files (write,
         show, read), through the parameter tool's own implementation.
orv.settings  what this build was made with; the caller codes and the scramble are not
         shown (orv.sig.accepts(code) and orv.rec.accepts(code) test a code).
"""
import types as _types

from . import _rec, _sig, rec, sig

__version__ = _sig.version

settings = _types.MappingProxyType({
    "version": _sig.version,
    "commit": _sig.commit,
    "ORVREC32_PARAM_DIR": _rec.param_dir,
    # The copy of the ufunc loops chosen at import: baseline, avx2 or avx512 (each gives the
    # same bits); the environment variable ORV_LOOPS forces one.
    "loops": _sig.loops(),
})

__all__ = ["sig", "rec", "settings"]
