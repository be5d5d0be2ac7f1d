// The exports of ORVSIG32 as this program links them: for each row of the export table,
// the function declared in orvsig32.h under the row's name, as a pointer of exactly the
// row's type. A declaration whose type drifts from its row fails to compile here.
#ifndef ORVSIG32_TEST_LINKED_H
#define ORVSIG32_TEST_LINKED_H

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "exports.h"
#include "orv/invoke.h"
#include "orv/signature.h"
#include "orvsig32.h"

namespace orv::sig::test {

inline constexpr std::size_t kRows = std::size(kExports);

consteval std::size_t row_of(std::string_view name) {
  for (std::size_t i = 0; i < kRows; ++i) {
    if (kExports[i].name == name) return i;
  }
  throw "no row of that name";  // not a constant expression: stops compilation
}

// Every export declared in orvsig32.h, by name, in any order.
// clang-format off
#define ORVSIG32_DECLARED(X) \
  X(WEP) X(ORVMRO_D) X(ORVRATED) X(ORVVTD) X(BENTRY) X(BS0) X(BS105) X(BS201) X(BS2) \
  X(DIFF) X(MIBAD) X(SENTRY) X(SIG101) X(SIG102) X(SIG103) X(SIG301) X(SIG302) X(SS0) \
  X(SS105) X(SS201) X(SUMOF)
// clang-format on

// The export of row I, through a pointer of the row's type.
template <std::size_t I>
auto export_of() {
#define ORVSIG32_POINTER(name) \
  if constexpr (row_of(#name) == I) return static_cast<SignatureOf<kExports, I>::Pointer>(&::name);
  ORVSIG32_DECLARED(ORVSIG32_POINTER)
#undef ORVSIG32_POINTER
}

// The linked export of every row, in the table's order, for the table's invokers.
inline const std::array<RawFunction, kRows>& linked_exports() {
  static const std::array<RawFunction, kRows> functions =
      []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<RawFunction, kRows>{reinterpret_cast<RawFunction>(export_of<I>())...};
      }(std::make_index_sequence<kRows>{});
  return functions;
}

// The table's invokers, row by row.
inline constexpr auto kInvokers = invokers_for<kExports>();

}  // namespace orv::sig::test

#endif
