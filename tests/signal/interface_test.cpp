// The interface of ORVSIG32 against its export table: every export that orvsig32.def lists
// is declared in orvsig32.h with exactly the function type of its row (checked at compile
// time; the rows' names and ordinals are checked against the .def file where the table is
// defined), and every export with a caller code refuses with its row's refusal value.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "bits.h"
#include "exports.h"
#include "linked.h"
#include "orv/invoke.h"
#include "orv/signature.h"
#include "orvsig32.h"

namespace orv::sig::test {
namespace {

// The declaration of each export of the .def file has the type of its row; rows are in
// ordinal order from 1, so ordinal N is row N - 1.
#define ORVSIG32_CHECK_TYPE(name, ordinal)                                                      \
  static_assert(std::is_same_v<decltype(&::name), SignatureOf<kExports, ordinal - 1>::Pointer>, \
                #name " in orvsig32.h differs from its row of the export table");
ORVSIG32_DEF_EXPORTS(ORVSIG32_CHECK_TYPE)
#undef ORVSIG32_CHECK_TYPE

// The 32-bit word of a slot of KIND: the caller code, the single or the integer.
std::uint32_t word(char kind, float caller, float single, std::int32_t integer) {
  if (kind == kArgCode) return std::bit_cast<std::uint32_t>(caller);
  if (kind == kArgSingle) return std::bit_cast<std::uint32_t>(single);
  return static_cast<std::uint32_t>(integer);
}

// Every export with a caller code, called with degenerate arguments and a caller code other
// than the library's, returns its row's refusal value: exactly, +0 included.
TEST(Interface, EveryExportRefusesWithItsRowsValue) {
  for (std::size_t i = 0; i < kRows; ++i) {
    const ExportEntry& e = kExports[i];
    if (!e.has_code()) continue;
    for (const float caller : {code_up(), code_down(), 0.0f, -0.0f, kNaNF, kInfF, -code()}) {
      for (const float single : {0.0f, -0.0f, kInfF, -kInfF, kNaNF, kMaxF, kTinyF}) {
        for (const std::int32_t integer : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
          SCOPED_TRACE(::testing::Message() << e.name << " with caller code " << caller
                                            << ", arguments " << single << " / " << integer);
          std::vector<std::uint32_t> words;
          for (const char kind : e.args) words.push_back(word(kind, caller, single, integer));
          const Value v = kInvokers[i](linked_exports()[i], words.data());
          // An integer result as a double, which holds it exactly.
          EXPECT_SAME_BITS(e.refusal, v.kind == ResultKind::kFloating
                                          ? v.floating
                                          : static_cast<double>(v.integer));
        }
      }
    }
  }
}

// WEP's answers are rows of wep.cases.
TEST(Interface, WepHasNoCode) { EXPECT_FALSE(find_export(kExports, "WEP").has_code()); }

}  // namespace
}  // namespace orv::sig::test
