// The interface of ORVSIG32 against its export table: every declaration in orvsig32.h has
// exactly the function type its row gives (checked at compile time), orvsig32.def lists
// exactly the table's names at the table's ordinals, and every export with a caller code
// refuses with its row's refusal value.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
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

// WEP's answers are rows of gate.cases.
TEST(Interface, WepHasNoCode) { EXPECT_FALSE(kExports[row_of("WEP")].has_code()); }

}  // namespace
}  // namespace orv::sig::test
