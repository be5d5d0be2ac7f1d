"""The ORVSIG32 exports as NumPy ufuncs, one per row of the export table (WEP aside).

Each takes the export's arguments in its order, the caller code last, as a host formula
passes them: single slots float32 (float64 and integers are rounded to float32 as a host
rounds what it passes), integer slots int32 (int64 within the 32-bit range); floating
results are float64, integer results int32. A caller code other than this build's gives
the export's refusal value, element by element.
"""
import collections as _collections

from ._sig import accepts, table as _table, ufuncs as _ufuncs

globals().update(_ufuncs)

#: One row of the export table: slots are letters, s single, i integer, x unread (passed,
#: never read), c the caller code; result "floating" (float64) or "integer" (int32).
Row = _collections.namedtuple("Row", "name ordinal slots result refusal")

#: The ORVSIG32 export table, WEP included, in ordinal order.
TABLE = tuple(Row(*r) for r in _table)

#: The names of the ufuncs, in the export table's order.
EXPORTS = tuple(_ufuncs)

__all__ = list(EXPORTS) + ["EXPORTS", "TABLE", "Row", "accepts"]
