// The export table of ORVREC32: one row per export, its name, ordinal, result, refusal
// value and argument slots. The library's refusal, the host program, the tests and the
// documentation follow from the rows (kExports). Names and ordinals are frozen in
// orvrec32.def, and the rows are checked against it when this compiles; a test checks
// orvrec32.h against them.
#ifndef ORVREC32_EXPORTS_H
#define ORVREC32_EXPORTS_H

#include "orv/export_entry.h"
#include "orv/export_rows.h"
#include "orvrec32_def.h"

// Rows in ordinal order. Slots: i integer (the line number), c caller code.
// One aligned row a line:
// clang-format off
//        name       ordinal result    refusal slots
#define ORVREC32_ROWS(X)                      \
  X(WEP,       1,     kInteger, 0,      i)    \
  X(RECOVER21, 2,     kInteger, 0,      i, c) \
  X(RECOVER22, 3,     kInteger, 0,      i, c) \
  X(RECOVER23, 4,     kInteger, 0,      i, c) \
  X(RECOVER24, 5,     kInteger, 0,      i, c)
// clang-format on

namespace orv::rec {

using enum ResultKind;

#define ORVREC32_ENTRY(name, ordinal, result, refusal, ...) \
  {#name, ordinal, ORV_SLOTS(__VA_ARGS__), result, refusal},
inline constexpr ExportEntry kExports[] = {ORVREC32_ROWS(ORVREC32_ENTRY)};
#undef ORVREC32_ENTRY
static_assert(table_is_well_formed(kExports));

static_assert(matches_def(kExports, {ORVREC32_DEF_EXPORTS(ORV_DEF_ROW)}),
              "the rows' names and ordinals must be those of orvrec32.def, in its order");

}  // namespace orv::rec

#endif
