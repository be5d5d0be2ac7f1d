// The export table of ORVSIG32: which exports exist, at which ordinal, with which
// arguments, result and refusal value. The library's refusals, the host program, the tests
// and the documentation follow from it. Names and ordinals are frozen in orvsig32.def, and
// the rows are checked against it when this compiles; a test checks the declarations of
// orvsig32.h against the rows.
#ifndef ORVSIG32_EXPORTS_H
#define ORVSIG32_EXPORTS_H

#include "orv/export_entry.h"
#include "orvsig32_def.h"

namespace orv::sig {

using enum ResultKind;

// Rows in ordinal order. Arguments: s single, i integer, x unread 32 bits, c caller code.
inline constexpr ExportEntry kExports[] = {
    {"WEP", 1, "i", kInteger, 0},
    {"ORVMRO_D", 2, "iiiiic", kInteger, 10000},
    {"ORVRATED", 3, "sssc", kFloating, 1000000},
    {"ORVVTD", 4, "issssxxc", kFloating, 0},
    {"BENTRY", 5, "ssssc", kFloating, 0},
    {"BS0", 6, "ssssssc", kFloating, 100000},
    {"BS105", 7, "ssssc", kFloating, 0},
    {"BS201", 8, "sssssc", kFloating, 0},
    {"BS2", 9, "ssssc", kFloating, 0},
    {"DIFF", 10, "ssc", kFloating, 0},
    {"MIBAD", 11, "sssssc", kFloating, 0},
    {"SENTRY", 12, "ssssc", kFloating, 0},
    {"SIG101", 13, "sssc", kInteger, 0},
    {"SIG102", 14, "ssssssc", kInteger, 0},
    {"SIG103", 15, "ssssssc", kInteger, 0},
    {"SIG301", 16, "ssssssc", kInteger, 0},
    {"SIG302", 17, "ssssssc", kInteger, 0},
    {"SS0", 18, "ssssssc", kFloating, 0},
    {"SS105", 19, "ssssc", kFloating, 0},
    {"SS201", 20, "sssssc", kFloating, 0},
    {"SUMOF", 21, "ssc", kFloating, 0},
};
static_assert(table_is_well_formed(kExports));

#define ORVSIG32_DEF_ROW(name, ordinal) DefRow{#name, ordinal},
inline constexpr DefRow kDefRows[] = {ORVSIG32_DEF_EXPORTS(ORVSIG32_DEF_ROW)};
#undef ORVSIG32_DEF_ROW
static_assert(matches_def(kExports, kDefRows),
              "the rows' names and ordinals must be those of orvsig32.def, in its order");

}  // namespace orv::sig

#endif
