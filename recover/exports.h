// The export table of ORVREC32: one row per export, its name, ordinal, result, refusal
// value and argument slots. The library's refusal, the host program, the tests and the
// documentation follow from the rows (kExports). Names and ordinals are frozen in
// orvrec32.def, and the rows are checked against it when this compiles; orvrec32.h is
// printed from them (bindings/), and a test checks it against them.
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

// What each export means: its family, what it answers in one line, and the name and role
// of each argument but the caller code, whose are common to every export. The declarations
// and descriptions of the exports are drawn from these lines; a row without one does not
// compile.
namespace text {
inline constexpr ArgText kLine{"line", "the line number, 1 to 8"};
// clang-format off
inline constexpr ExportText kTexts[] = {
    {"WEP", "entry point",
     "A fixed entry point that hosts may call: ignores its argument and returns 1",
     {{{"ignored", "any integer; not read"}}}},
    {"RECOVER21", "recovery",
     "The parameter on line p1 (1 to 8) of scanfu21.dat, less that line's subtrahend; 0 for any other line",
     {{kLine}}},
    {"RECOVER22", "recovery",
     "The parameter on line p1 (1 to 8) of scanfu22.dat, less that line's subtrahend; 0 for any other line",
     {{kLine}}},
    {"RECOVER23", "recovery",
     "The parameter on line p1 (1 to 8) of scanfu23.dat, less that line's subtrahend; 0 for any other line",
     {{kLine}}},
    {"RECOVER24", "recovery",
     "The parameter on line p1 (1 to 8) of scanfu24.dat, less that line's subtrahend; 0 for any other line",
     {{kLine}}},
};
// clang-format on
}  // namespace text

// Each row joined with its text, found by the export's name.
#define ORVREC32_ENTRY(name, ordinal, result, refusal, ...)       \
  {#name,                                                         \
   ordinal,                                                       \
   ORV_SLOTS(__VA_ARGS__),                                        \
   result,                                                        \
   refusal,                                                       \
   text_of(text::kTexts, #name).family,                           \
   text_of(text::kTexts, #name).summary,                          \
   arg_texts_of(text::kTexts, #name, ORV_SLOTS(__VA_ARGS__))},
inline constexpr ExportEntry kExports[] = {ORVREC32_ROWS(ORVREC32_ENTRY)};
#undef ORVREC32_ENTRY
static_assert(table_is_well_formed(kExports));
static_assert(table_is_described(kExports),
              "every row needs its text: a family, a one-line summary, and a plain name and "
              "one-line role for each argument but the caller code");
static_assert(texts_have_rows(kExports, text::kTexts), "a text has no row");

static_assert(matches_def(kExports, {ORVREC32_DEF_EXPORTS(ORV_DEF_ROW)}),
              "the rows' names and ordinals must be those of orvrec32.def, in its order");

}  // namespace orv::rec

#endif
