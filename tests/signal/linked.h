// The exports of ORVSIG32 as this program links them: for each row of the export table,
// the function that orvsig32.def lists at the row's ordinal, as declared in orvsig32.h,
// through a pointer of exactly the row's type (rows are in ordinal order from 1).
#ifndef ORVSIG32_TEST_LINKED_H
#define ORVSIG32_TEST_LINKED_H

#include <array>
#include <cstddef>
#include <utility>

#include "exports.h"
#include "orv/invoke.h"
#include "orv/signature.h"
#include "orvsig32.h"

namespace orv::sig::test {

inline constexpr std::size_t kRows = std::size(kExports);

// The export of row I, through a pointer of the row's type.
template <std::size_t I>
auto export_of() {
#define ORVSIG32_POINTER(name, ordinal) \
  if constexpr (ordinal - 1 == I) return static_cast<SignatureOf<kExports, I>::Pointer>(&::name);
  ORVSIG32_DEF_EXPORTS(ORVSIG32_POINTER)
#undef ORVSIG32_POINTER
}

// The linked export of every row, in the table's order, for the table's invokers.
inline const std::array<RawFunction, kRows>& linked_exports() {
  const auto all = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<RawFunction, kRows>{reinterpret_cast<RawFunction>(export_of<I>())...};
  };
  static const std::array<RawFunction, kRows> functions = all(std::make_index_sequence<kRows>{});
  return functions;
}

// The table's invokers, row by row.
inline constexpr auto kInvokers = invokers_for<kExports>();

}  // namespace orv::sig::test

#endif
