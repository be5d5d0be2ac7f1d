// ORVEMPTY, a library for the benchmarks only: for each signature that the real libraries
// use, an export E_* that returns at once and an export R_* that reads the floating-point
// control register and returns. Bound and called the way a host binds the real exports,
// they measure the cost of the call itself, and of the call with that read.
#ifndef ORVEMPTY_EXPORTS_H
#define ORVEMPTY_EXPORTS_H

#include "orv/export_entry.h"
#include "orvempty_def.h"

namespace orv::empty {

using enum ResultKind;

inline constexpr ExportEntry kExports[] = {
    {"E_I_i", 1, "i", kInteger, 0},
    {"E_I_iiiiic", 2, "iiiiic", kInteger, 0},
    {"E_F_sssc", 3, "sssc", kFloating, 0},
    {"E_F_issssxxc", 4, "issssxxc", kFloating, 0},
    {"E_F_ssssc", 5, "ssssc", kFloating, 0},
    {"E_F_ssssssc", 6, "ssssssc", kFloating, 0},
    {"E_F_sssssc", 7, "sssssc", kFloating, 0},
    {"E_F_ssc", 8, "ssc", kFloating, 0},
    {"E_I_sssc", 9, "sssc", kInteger, 0},
    {"E_I_ssssssc", 10, "ssssssc", kInteger, 0},
    {"E_I_ic", 11, "ic", kInteger, 0},
    {"R_I_i", 12, "i", kInteger, 0},
    {"R_I_iiiiic", 13, "iiiiic", kInteger, 0},
    {"R_F_sssc", 14, "sssc", kFloating, 0},
    {"R_F_issssxxc", 15, "issssxxc", kFloating, 0},
    {"R_F_ssssc", 16, "ssssc", kFloating, 0},
    {"R_F_ssssssc", 17, "ssssssc", kFloating, 0},
    {"R_F_sssssc", 18, "sssssc", kFloating, 0},
    {"R_F_ssc", 19, "ssc", kFloating, 0},
    {"R_I_sssc", 20, "sssc", kInteger, 0},
    {"R_I_ssssssc", 21, "ssssssc", kInteger, 0},
    {"R_I_ic", 22, "ic", kInteger, 0},
};
static_assert(table_is_well_formed(kExports));

#define ORVEMPTY_DEF_ROW(name, ordinal) DefRow{#name, ordinal},
inline constexpr DefRow kDefRows[] = {ORVEMPTY_DEF_EXPORTS(ORVEMPTY_DEF_ROW)};
#undef ORVEMPTY_DEF_ROW
static_assert(matches_def(kExports, kDefRows), "the rows must be those of orvempty.def");

// The row of kExports whose name starts with PREFIX ("E_" or "R_") with the same arguments
// and result as ENTRY; a compile error when there is none, so a new signature in a real
// table cannot go unmeasured.
consteval std::size_t same_signature(const ExportEntry& entry, std::string_view prefix) {
  for (std::size_t i = 0; i < std::size(kExports); ++i) {
    if (kExports[i].name.starts_with(prefix) && kExports[i].args == entry.args &&
        kExports[i].result == entry.result) {
      return i;
    }
  }
  throw "ORVEMPTY has no export of this signature";
}

}  // namespace orv::empty

#endif
