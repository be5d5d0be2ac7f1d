// The interface of ORVSIG32 against its export table: every declaration in orvsig32.h has
// exactly the function type its row gives (checked at compile time), orvsig32.def lists
// exactly the table's names at the table's ordinals, and every export with a caller code
// refuses with its row's refusal value.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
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

// Every export declared in orvsig32.h, by name, in any order.
// clang-format off
#define ORVSIG32_DECLARED(X) \
  X(WEP) X(ORVMRO_D) X(ORVRATED) X(ORVVTD) X(BENTRY) X(BS0) X(BS105) X(BS201) X(BS2) \
  X(DIFF) X(MIBAD) X(SENTRY) X(SIG101) X(SIG102) X(SIG103) X(SIG301) X(SIG302) X(SS0) \
  X(SS105) X(SS201) X(SUMOF)
// clang-format on

// The declaration of each name has the type of its row.
#define ORVSIG32_CHECK_TYPE(name)                                                                 \
  static_assert(std::is_same_v<decltype(&::name), SignatureOf<kExports, row_of(#name)>::Pointer>, \
                #name " in orvsig32.h differs from its row of the export table");
ORVSIG32_DECLARED(ORVSIG32_CHECK_TYPE)

// ...and the names cover every row, each once.
#define ORVSIG32_NAME(name) std::string_view(#name),
constexpr std::string_view kDeclared[] = {ORVSIG32_DECLARED(ORVSIG32_NAME)};
consteval bool covers_each_row_once() {
  if (std::size(kDeclared) != kRows) return false;
  for (std::size_t i = 0; i < kRows; ++i) {
    int seen = 0;
    for (std::string_view d : kDeclared) seen += d == kExports[i].name ? 1 : 0;
    if (seen != 1) return false;
  }
  return true;
}
static_assert(covers_each_row_once(), "the checked names are not exactly the table's rows");

// The export table as the .def file gives it: name -> ordinal, in the EXPORTS section.
std::map<std::string, int> read_def(const std::string& path, std::string& library,
                                    std::string& problems) {
  std::ifstream in(path);
  if (!in) problems += "cannot open " + path + "\n";
  std::map<std::string, int> exports;
  bool in_exports = false;
  for (std::string line; std::getline(in, line);) {
    if (const auto semicolon = line.find(';'); semicolon != std::string::npos) {
      line.erase(semicolon);
    }
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "LIBRARY") {
      words >> library;
    } else if (first == "EXPORTS") {
      in_exports = true;
    } else if (!in_exports) {
      problems += "unexpected line before EXPORTS: " + line + "\n";
    } else {
      std::string at;
      std::string rest;
      if (!(words >> at) || at.size() < 2 || at[0] != '@' || (words >> rest)) {
        problems += "not 'NAME @ordinal': " + line + "\n";
        continue;
      }
      const int ordinal = std::stoi(at.substr(1));
      if (!exports.emplace(first, ordinal).second) problems += "listed twice: " + first + "\n";
    }
  }
  return exports;
}

TEST(Interface, DefFileMatchesTable) {
  std::string library;
  std::string problems;
  const std::map<std::string, int> def = read_def(ORVSIG32_DEF_PATH, library, problems);
  EXPECT_EQ("", problems);
  EXPECT_EQ("ORVSIG32", library);
  EXPECT_EQ(kRows, def.size());
  std::map<int, int> ordinals_seen;
  for (const auto& [name, ordinal] : def) ++ordinals_seen[ordinal];
  for (const auto& [ordinal, times] : ordinals_seen) {
    EXPECT_EQ(1, times) << "ordinal " << ordinal << " is given to " << times << " names";
  }
  for (const ExportEntry& e : kExports) {
    const auto it = def.find(std::string(e.name));
    if (it == def.end()) {
      ADD_FAILURE() << e.name << " is missing from the .def file";
    } else {
      EXPECT_EQ(e.ordinal, it->second) << e.name;
    }
  }
}

// The export of row I, through a pointer of the row's type.
template <std::size_t I>
auto export_of() {
#define ORVSIG32_POINTER(name) \
  if constexpr (row_of(#name) == I) return static_cast<SignatureOf<kExports, I>::Pointer>(&::name);
  ORVSIG32_DECLARED(ORVSIG32_POINTER)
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
