// ORVEMPTY, a library for the benchmarks only: for each signature that the real libraries
// use, an export E_* that returns at once and an export R_* that reads the floating-point
// control register and returns. Bound and called the way a host binds the real exports,
// they measure the cost of the call itself, and of the call with that read. The signatures
// are those of the export rows, gathered when the build is configured (orvempty.cmake).
#ifndef ORVEMPTY_EXPORTS_H
#define ORVEMPTY_EXPORTS_H

#include <cstddef>
#include <iterator>
#include <string_view>

#include "orv/export_entry.h"
#include "orv/export_rows.h"
#include "orvempty_def.h"
#include "orvempty_floors.h"

namespace orv::empty {

using enum ResultKind;

#define ORVEMPTY_ENTRY(kind, signature, ordinal, result, ...) \
  {#kind "_" #signature, ordinal, ORV_SLOTS(__VA_ARGS__), result, 0},
inline constexpr ExportEntry kExports[] = {ORVEMPTY_FLOORS(ORVEMPTY_ENTRY)};
#undef ORVEMPTY_ENTRY
static_assert(table_is_well_formed(kExports));

static_assert(matches_def(kExports, {ORVEMPTY_DEF_EXPORTS(ORV_DEF_ROW)}),
              "the rows must be those of orvempty.def");

// The row of kExports whose name starts with PREFIX ("E_" or "R_") with the same arguments
// and result as ENTRY; a compile error when there is none (orvempty.cmake could not read
// a row), so no export goes unmeasured.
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
