// The interface of ORVSIG32 against its export table: every export that orvsig32.def lists
// is declared in orvsig32.h with exactly the function type of its row (checked at compile
// time; the rows' names and ordinals are checked against the .def file where the table is
// defined), and every export with a caller code refuses with its row's refusal value.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "bits.h"
#include "exports.h"
#include "orv/signature.h"
#include "orvsig32.h"

namespace orv::sig::test {
namespace {

constexpr std::size_t kRows = std::size(kExports);

consteval std::size_t row_of(std::string_view name) {
  for (std::size_t i = 0; i < kRows; ++i) {
    if (kExports[i].name == name) return i;
  }
  throw "no row of that name";  // not a constant expression: stops compilation
}

// The declaration of each export of the .def file has the type of its row; rows are in
// ordinal order from 1, so ordinal N is row N - 1.
#define ORVSIG32_CHECK_TYPE(name, ordinal)                                                   \
  static_assert(std::is_same_v<decltype(&::name), SignatureOf<kExports, (ordinal) - 1>::Pointer>, \
                #name " in orvsig32.h differs from its row of the export table");
ORVSIG32_DEF_EXPORTS(ORVSIG32_CHECK_TYPE)
#undef ORVSIG32_CHECK_TYPE

// The export of row I, through a pointer of the row's type.
template <std::size_t I>
auto export_of() {
#define ORVSIG32_POINTER(name, ordinal) \
  if constexpr ((ordinal) - 1 == I) return static_cast<SignatureOf<kExports, I>::Pointer>(&::name);
  ORVSIG32_DEF_EXPORTS(ORVSIG32_POINTER)
#undef ORVSIG32_POINTER
}

template <char Kind>
auto argument(float caller, float single, std::int32_t integer) {
  if constexpr (Kind == kArgCode) {
    return caller;
  } else if constexpr (Kind == kArgSingle) {
    return single;
  } else {
    return integer;
  }
}

template <std::size_t I, std::size_t... J>
double call_row(float caller, float single, std::int32_t integer, std::index_sequence<J...>) {
  return static_cast<double>(
      export_of<I>()(argument<kExports[I].args[J]>(caller, single, integer)...));
}

// Every export with a caller code, called with degenerate arguments and a caller code other
// than the library's, returns its row's refusal value: exactly, +0 included.
template <std::size_t I>
void expect_refusals() {
  constexpr const ExportEntry& e = kExports[I];
  if constexpr (e.has_code()) {
    for (const float caller : {code_up(), code_down(), 0.0f, -0.0f, kNaNF, kInfF, -code()}) {
      for (const float single : {0.0f, -0.0f, kInfF, -kInfF, kNaNF, kMaxF, kTinyF}) {
        for (const std::int32_t integer : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
          SCOPED_TRACE(::testing::Message() << e.name << " with caller code " << caller
                                            << ", arguments " << single << " / " << integer);
          EXPECT_SAME_BITS(e.refusal, call_row<I>(caller, single, integer,
                                                  std::make_index_sequence<e.args.size()>{}));
        }
      }
    }
  }
}

template <std::size_t... I>
void expect_all_refusals(std::index_sequence<I...>) {
  (expect_refusals<I>(), ...);
}

TEST(Interface, EveryExportRefusesWithItsRowsValue) {
  expect_all_refusals(std::make_index_sequence<kRows>{});
}

TEST(Interface, WepHasNoCodeAndAnswersOne) {
  EXPECT_FALSE(kExports[row_of("WEP")].has_code());
  for (const std::int32_t p1 : {0, -1, 1, std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(1, WEP(p1));
  }
}

}  // namespace
}  // namespace orv::sig::test
