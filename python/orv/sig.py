"""The ORVSIG32 exports as NumPy ufuncs, one per row of the export table (WEP aside).

Each takes the export's arguments in its order, the caller code last, as a host formula
passes them: single slots float32 (float64 and integers are rounded to float32 as a host
rounds what it passes), integer slots int32 (int64 within the 32-bit range); floating
results are float64, integer results int32. A caller code other than this build's gives
the export's refusal value, element by element.
"""
from ._sig import accepts, floors as _floors, ufuncs as _ufuncs

globals().update(_ufuncs)

#: The names of the ufuncs, in the export table's order.
EXPORTS = tuple(_ufuncs)

__all__ = list(EXPORTS) + ["EXPORTS", "accepts"]
