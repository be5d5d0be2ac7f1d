// orvrec32.h and orvrec32.def agree with the export table in recover/exports.h: the header
// at compile time, the .def file when the test runs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>

#include "orv/signature.h"
#include "orvrec32.h"
#include "recover/exports.h"

namespace {

using orv::rec::kExports;

template <std::size_t I>
using Pointer = typename orv::SignatureOf<kExports, I>::Pointer;

static_assert(std::is_same_v<decltype(&WEP), Pointer<0>>);
static_assert(std::is_same_v<decltype(&RECOVER21), Pointer<1>>);
static_assert(std::is_same_v<decltype(&RECOVER22), Pointer<2>>);
static_assert(std::is_same_v<decltype(&RECOVER23), Pointer<3>>);
static_assert(std::is_same_v<decltype(&RECOVER24), Pointer<4>>);
static_assert(std::size(kExports) == 5, "a new export needs its declaration checked here");

TEST(DefFile, ListsExactlyTheTable) {
  std::ifstream def(ORVREC32_DEF_PATH);
  ASSERT_TRUE(def) << ORVREC32_DEF_PATH;
  std::map<std::string, int> listed;
  std::string line;
  bool in_exports = false;
  while (std::getline(def, line)) {
    line = line.substr(0, line.find(';'));
    std::istringstream words(line);
    std::string name, ordinal;
    if (!(words >> name)) continue;
    if (name == "EXPORTS") {
      in_exports = true;
    } else if (in_exports) {
      ASSERT_TRUE(words >> ordinal && ordinal.size() > 1 && ordinal[0] == '@') << line;
      EXPECT_TRUE(listed.emplace(name, std::stoi(ordinal.substr(1))).second) << name;
    }
  }
  std::map<std::string, int> table;
  for (const orv::ExportEntry& e : kExports) table.emplace(std::string(e.name), e.ordinal);
  EXPECT_EQ(listed, table);
}

}  // namespace
