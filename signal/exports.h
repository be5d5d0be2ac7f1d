// The export table of ORVSIG32: one row per export, its name, ordinal, result, refusal
// value, the formula it calls and its argument slots. Everything else follows from the
// rows: the table that the host program, the tests and the bindings read (kExports), the
// declarations of the formulas, and the exports themselves (exports.cpp), each the gate,
// the formula and the one NaN, under the default floating-point environment. Names and
// ordinals are frozen in orvsig32.def, and the rows are checked against it when this
// compiles; the declarations of orvsig32.h must match the exports the rows define.
#ifndef ORVSIG32_EXPORTS_H
#define ORVSIG32_EXPORTS_H

#include <cstdint>
#include <tuple>

#include "export_texts.h"
#include "orv/export_entry.h"
#include "orv/export_rows.h"
#include "orvsig32_def.h"

// Rows in ordinal order. Slots: s single, i integer, x unread 32 bits, c caller code.
// One aligned row a line:
// clang-format off
//        name      ordinal result     refusal  formula   slots
#define ORVSIG32_ROWS(X)                                                    \
  X(WEP,       1,     kInteger,  0,       wep,      i)                      \
  X(ORVMRO_D,  2,     kInteger,  10000,   orvmro_d, i, i, i, i, i, c)       \
  X(ORVRATED,  3,     kFloating, 1000000, orvrated, s, s, s, c)             \
  X(ORVVTD,    4,     kFloating, 0,       orvvtd,   i, s, s, s, s, x, x, c) \
  X(BENTRY,    5,     kFloating, 0,       bentry,   s, s, s, s, c)          \
  X(BS0,       6,     kFloating, 100000,  bs0,      s, s, s, s, s, s, c)    \
  X(BS105,     7,     kFloating, 0,       bs105,    s, s, s, s, c)          \
  X(BS201,     8,     kFloating, 0,       bs201,    s, s, s, s, s, c)       \
  X(BS2,       9,     kFloating, 0,       bs2,      s, s, s, s, c)          \
  X(DIFF,      10,    kFloating, 0,       diff,     s, s, c)                \
  X(MIBAD,     11,    kFloating, 0,       mibad,    s, s, s, s, s, c)       \
  X(SENTRY,    12,    kFloating, 0,       sentry,   s, s, s, s, c)          \
  X(SIG101,    13,    kInteger,  0,       sig101,   s, s, s, c)             \
  X(SIG102,    14,    kInteger,  0,       sig102,   s, s, s, s, s, s, c)    \
  X(SIG103,    15,    kInteger,  0,       sig103,   s, s, s, s, s, s, c)    \
  X(SIG301,    16,    kInteger,  0,       sig301,   s, s, s, s, s, s, c)    \
  X(SIG302,    17,    kInteger,  0,       sig302,   s, s, s, s, s, s, c)    \
  X(SS0,       18,    kFloating, 0,       ss0,      s, s, s, s, s, s, c)    \
  X(SS105,     19,    kFloating, 0,       ss105,    s, s, s, s, c)          \
  X(SS201,     20,    kFloating, 0,       ss201,    s, s, s, s, s, c)       \
  X(SUMOF,     21,    kFloating, 0,       sumof,    s, s, c)
// clang-format on

namespace orv::sig {

using enum ResultKind;

// Each export's formula, on the slots it reads, in the order passed; defined in the
// family's file (bands.cpp, levels.cpp, measures.cpp, wep.cpp).
namespace formula {
#define ORVSIG32_FORMULA_DECLARATION(name, ordinal, result, refusal, fn, ...) \
  ORV_RESULT_TYPE_##result fn(ORV_READ_PARAMS(__VA_ARGS__));
ORVSIG32_ROWS(ORVSIG32_FORMULA_DECLARATION)
#undef ORVSIG32_FORMULA_DECLARATION
}  // namespace formula

// Each row joined with its text (export_texts.h), found by the export's name.
#define ORVSIG32_ENTRY(name, ordinal, result, refusal, fn, ...)                          \
  {#name,                                                                                \
   ordinal,                                                                              \
   ORV_SLOTS(__VA_ARGS__),                                                               \
   result,                                                                               \
   refusal,                                                                              \
   text_of(text::kTexts, #name).family,                                                  \
   text_of(text::kTexts, #name).summary,                                                 \
   arg_texts_of(text::kTexts, #name, ORV_SLOTS(__VA_ARGS__))},
inline constexpr ExportEntry kExports[] = {ORVSIG32_ROWS(ORVSIG32_ENTRY)};
#undef ORVSIG32_ENTRY
static_assert(table_is_well_formed(kExports));
static_assert(table_is_described(kExports),
              "every row needs its text in export_texts.h: a family, a one-line summary, "
              "and a plain name and one-line role for each argument but the caller code");
static_assert(texts_have_rows(kExports, text::kTexts), "a text of export_texts.h has no row");

// The formula of every row, in the rows' order: std::get<I>(kFormulas) is row I's.
#define ORVSIG32_FORMULA_POINTER(name, ordinal, result, refusal, fn, ...) , &formula::fn
inline constexpr std::tuple kFormulas{ORV_TAIL(ORVSIG32_ROWS(ORVSIG32_FORMULA_POINTER))};
#undef ORVSIG32_FORMULA_POINTER

static_assert(matches_def(kExports, {ORVSIG32_DEF_EXPORTS(ORV_DEF_ROW)}),
              "the rows' names and ordinals must be those of orvsig32.def, in its order");

}  // namespace orv::sig

#endif
