// The export table of ORVSIG32: one row per export, its name, ordinal, result, refusal
// value, the formula it calls and its argument slots, and beside the rows what each export
// means. Everything else follows from them: the table that the host program, the tests and
// the bindings read (kExports), the declarations of the formulas, the exports themselves
// (exports.cpp), each the gate, the formula and the one NaN, under the default
// floating-point environment, and the declarations of every language (bindings/), the
// header orvsig32.h among them. Names and ordinals are frozen in orvsig32.def, and the
// rows are checked against it when this compiles.
#ifndef ORVSIG32_EXPORTS_H
#define ORVSIG32_EXPORTS_H

#include <array>
#include <cstdint>
#include <tuple>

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

// What each row means, beside it: its family, what it answers in one line, and each
// argument's name and role, in the order passed (the caller code's are common to every
// export). The C, C#, VBA, Python and TypeScript declarations, the docstrings and the
// reference tables are drawn from these lines; a row without its text, or a text whose
// arguments do not fit the row's slots, does not compile.
namespace orv::sig::text {

inline constexpr std::string_view kEntryPoint = "entry point";
inline constexpr std::string_view kMeasures = "measures";
inline constexpr std::string_view kLevels = "levels";
inline constexpr std::string_view kBands = "band signals";

// Arguments that two exports of a pair share, in the same roles.
inline constexpr std::array<ArgText, kMaxArgs> kEntryArgs{{
    {"far_price", "the far price"},
    {"base_price", "the base price"},
    {"prev_level", "the previous level"},
    {"pct", "the percentage of the way from p2 towards p1"},
}};
inline constexpr std::array<ArgText, kMaxArgs> kTrailingArgs{{
    {"price", "the price"},
    {"range", "the first factor of the distance (say, a range)"},
    {"multiple", "the second factor of the distance (say, a multiple)"},
    {"prev_stop", "the previous stop"},
}};
inline constexpr std::array<ArgText, kMaxArgs> kThresholdArgs{{
    {"price", "the price"},
    {"second_factor", "the factor of the second term of the distance"},
    {"prev_stop", "the previous stop"},
    {"first_factor", "the factor of the first term of the distance"},
    {"dividend", "the dividend of the threshold; it enters the distance too"},
    {"divisor", "the divisor of the threshold; it enters the distance too"},
}};
inline constexpr std::array<ArgText, kMaxArgs> kUnitArgs{{
    {"price", "the price"},
    {"unit", "the unit of distance"},
    {"prev_stop", "the previous stop"},
    {"tenths", "a term of which one tenth is added to p5 for the new stop's distance"},
    {"multiple", "the multiple of p2 that makes the threshold"},
}};
// The band of SIG102 to SIG302: the value, the centre and its lower limit.
inline constexpr ArgText kTested{"value", "the value tested"};
inline constexpr ArgText kCentre{"centre", "the centre of the band, which must be at least p3"};
inline constexpr ArgText kLowerLimit{"lower_limit", "the lower limit for p2"};
inline constexpr ArgText kBandPct{"band_pct", "the half-width of the band, in percent of p2"};

// clang-format off
inline constexpr ExportText kTexts[] = {
    {"WEP", kEntryPoint,
     "A fixed entry point that hosts may call: ignores its argument and returns 1",
     {{{"ignored", "any integer; not read"}}}},
    {"ORVMRO_D", kMeasures,
     "An integer count, guarded: −1 when p1 < p3 or p1 ≤ 0, otherwise p2 − p5 + p4 − 1, wrapping modulo 2^32",
     {{{"count", "the count guarded: −1 when it is below p3 or not above 0"},
       {"start", "the value the count starts from"},
       {"least", "the least count that passes the guard"},
       {"plus", "the term added, less one"},
       {"minus", "the term taken away"}}}},
    {"ORVRATED", kMeasures,
     "Where a value stands in a range, in percent: the place of p3 in the span from p2 (0) to p1 (100)",
     {{{"high", "the end of the span where the result is 100 (say, the high)"},
       {"low", "the end where the result is 0 (the low)"},
       {"value", "the value placed in the span (the close)"}}}},
    {"ORVVTD", kMeasures,
     "A value less a scaled sum shared out over a count: p5 − ((p3 + p4) × p2) / p1, in double precision",
     {{{"count", "the count the scaled sum is shared out over"},
       {"scale", "the factor of the sum"},
       {"first", "the first term of the sum"},
       {"second", "the second term of the sum"},
       {"value", "the value the share is taken from"},
       {"unread6", "passed and never read"},
       {"unread7", "passed and never read"}}}},
    {"BENTRY", kLevels,
     "The long entry level: p4 percent of the way from the base price p2 towards the far price p1, at least the previous level p3",
     kEntryArgs},
    {"BS0", kLevels,
     "The long stop with a threshold: the previous stop p3 while p5 / p6 is at least the gap p1 − p3, else the new stop below p1",
     kThresholdArgs},
    {"BS105", kLevels,
     "The long trailing stop: the new stop p1 − p2 × p3 when the gap p1 − p4 exceeds that distance, else the previous stop p4",
     kTrailingArgs},
    {"BS201", kLevels,
     "The long stop in units: the previous stop p3 while p2 × p5 is at least the gap p1 − p3, else the new stop p1 − (p4 × 0.1 + p5) × p2",
     kUnitArgs},
    {"BS2", kLevels,
     "Chooses between two stop levels p1 and p2: the larger when p3 > p4, the smaller when p3 < p4, p1 when they are equal",
     {{{"level_a", "the first stop level, returned when p3 equals p4"},
       {"level_b", "the second stop level, returned when it ties with p1"},
       {"test", "the value whose relation to p4 chooses the level"},
       {"against", "the value p3 is compared with"}}}},
    {"DIFF", kMeasures,
     "The spread p1 − p2 between two values, in double precision",
     {{{"minuend", "the value p2 is taken from"},
       {"subtrahend", "the value taken from p1"}}}},
    {"MIBAD", kMeasures,
     "Mirrors a level about the midpoint m of a range p1 to p2: 2m − p3 when p5 ≥ m, otherwise 2m − p4",
     {{{"range_a", "one end of the range whose midpoint is the mirror"},
       {"range_b", "the other end of the range"},
       {"level_above", "the level mirrored when p5 is at or above the midpoint"},
       {"level_below", "the level mirrored when p5 is below it"},
       {"side", "the value that chooses the side"}}}},
    {"SENTRY", kLevels,
     "The short entry level: p4 percent of the way from the base price p2 towards the far price p1, at most the previous level p3",
     kEntryArgs},
    {"SIG101", kBands,
     "Is p1 within p3 percent of p2? +1 when it is, −1 otherwise",
     {{{"value", "the value tested (say, the price)"},
       {"centre", "the centre of the band (say, an average)"},
       {"band_pct", "the half-width of the band, in percent of p2"}}}},
    {"SIG102", kBands,
     "Is p1 within p6 percent of p2, with p4 ≥ p5 and p2 ≥ p3? +1 when all hold, −1 otherwise",
     {{kTested, kCentre, kLowerLimit,
       {"fast", "the side of the pair that must be at least p5 (say, a fast line)"},
       {"slow", "the other side of the pair (say, a slow line)"},
       kBandPct}}},
    {"SIG103", kBands,
     "Is p1 within p6 percent of p2, with p4 ≤ p5 and p2 ≥ p3? +1 when all hold, −1 otherwise",
     {{kTested, kCentre, kLowerLimit,
       {"fast", "the side of the pair that must be at most p5 (say, a fast line)"},
       {"slow", "the other side of the pair (say, a slow line)"},
       kBandPct}}},
    {"SIG301", kBands,
     "Is p1 within the band of fraction p6 / p4 around p2, with p4 ≥ p5 and p2 ≥ p3? +1 when all hold, −1 otherwise",
     {{kTested, kCentre, kLowerLimit,
       {"divisor", "the divisor of the band fraction, and the side of the pair that must be ≥ p5"},
       {"other", "the other side of the pair"},
       {"width", "the half-width of the band relative to p4"}}}},
    {"SIG302", kBands,
     "Is p1 within the band of fraction p6 / p4 around p2, with p4 ≤ p5 and p2 ≥ p3? +1 when all hold, −1 otherwise",
     {{kTested, kCentre, kLowerLimit,
       {"divisor", "the divisor of the band fraction, and the side of the pair that must be ≤ p5"},
       {"other", "the other side of the pair"},
       {"width", "the half-width of the band relative to p4"}}}},
    {"SS0", kLevels,
     "The short stop with a threshold: the previous stop p3 while p5 / p6 is at least the gap p3 − p1, else the new stop above p1",
     kThresholdArgs},
    {"SS105", kLevels,
     "The short trailing stop: the new stop p1 + p2 × p3 when the gap p4 − p1 exceeds that distance, else the previous stop p4",
     kTrailingArgs},
    {"SS201", kLevels,
     "The short stop in units: the previous stop p3 while p2 × p5 is at least the gap p3 − p1, else the new stop p1 + (p4 × 0.1 + p5) × p2",
     kUnitArgs},
    {"SUMOF", kMeasures,
     "The sum of two values, p1 + p2, in double precision",
     {{{"first", "the first value"},
       {"second", "the second value"}}}},
};
// clang-format on

}  // namespace orv::sig::text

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

// Each row joined with its text, found by the export's name.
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
              "every row needs its text in text::kTexts: a family, a one-line summary, "
              "and a plain name and one-line role for each argument but the caller code");
static_assert(texts_have_rows(kExports, text::kTexts), "a text of text::kTexts has no row");

// The formula of every row, in the rows' order: std::get<I>(kFormulas) is row I's.
#define ORVSIG32_FORMULA_POINTER(name, ordinal, result, refusal, fn, ...) , &formula::fn
inline constexpr std::tuple kFormulas{ORV_TAIL(ORVSIG32_ROWS(ORVSIG32_FORMULA_POINTER))};
#undef ORVSIG32_FORMULA_POINTER

static_assert(matches_def(kExports, {ORVSIG32_DEF_EXPORTS(ORV_DEF_ROW)}),
              "the rows' names and ordinals must be those of orvsig32.def, in its order");

}  // namespace orv::sig

#endif
