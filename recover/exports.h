// The export table of ORVREC32: names, ordinals, arguments, result and refusal value of
// every export, in one place. The library's refusal, the host program, the tests and the
// documentation follow from it. Names and ordinals are frozen in orvrec32.def, and the
// rows are checked against it when this compiles; a test checks orvrec32.h against them.
#ifndef ORVREC32_EXPORTS_H
#define ORVREC32_EXPORTS_H

#include "orv/export_entry.h"
#include "orvrec32_def.h"

namespace orv::rec {

using enum ResultKind;

// Rows in ordinal order. Arguments: i integer (the line number), c caller code.
inline constexpr ExportEntry kExports[] = {
    {"WEP", 1, "i", kInteger, 0},
    {"RECOVER21", 2, "ic", kInteger, 0},
    {"RECOVER22", 3, "ic", kInteger, 0},
    {"RECOVER23", 4, "ic", kInteger, 0},
    {"RECOVER24", 5, "ic", kInteger, 0},
};
static_assert(table_is_well_formed(kExports));

#define ORVREC32_DEF_ROW(name, ordinal) DefRow{#name, ordinal},
inline constexpr DefRow kDefRows[] = {ORVREC32_DEF_EXPORTS(ORVREC32_DEF_ROW)};
#undef ORVREC32_DEF_ROW
static_assert(matches_def(kExports, kDefRows),
              "the rows' names and ordinals must be those of orvrec32.def, in its order");

}  // namespace orv::rec

#endif
