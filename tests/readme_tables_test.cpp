// The export tables in the README must say what the export tables of the code say.
#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "recover/exports.h"
#include "signal/exports.h"

namespace {

std::string kind_name(char kind) {
  switch (kind) {
    case orv::kArgSingle: return "single";
    case orv::kArgInteger: return "integer";
    case orv::kArgUnread: return "unread";
    default: return "code";
  }
}

// "| 13 | `SIG101` | single, single, single, code | integer | 0 |" without the last column.
std::string row_of(const orv::ExportEntry& e) {
  std::string args;
  for (char k : e.args) args += (args.empty() ? "" : ", ") + kind_name(k);
  const std::string result = e.result == orv::ResultKind::kFloating ? "floating" : "integer";
  const std::string refused =
      e.has_code() ? std::to_string(static_cast<long long>(e.refusal)) : "none";
  return "| " + std::to_string(e.ordinal) + " | `" + std::string(e.name) + "` | " + args + " | " +
         result + " | " + refused + " |";
}

// The rows of the table under the heading "### NAME", each cut after its fifth column.
std::vector<std::string> readme_rows(const std::string& heading) {
  std::ifstream in(ORV_README_PATH);
  std::vector<std::string> rows;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#")) inside = line == "### " + heading;
    if (!inside || !line.starts_with("| ") || !std::isdigit(static_cast<unsigned char>(line[2]))) {
      continue;
    }
    std::size_t cut = 0;
    for (int bars = 0; bars < 5 && cut != std::string::npos; ++bars) cut = line.find('|', cut + 1);
    rows.push_back(line.substr(0, cut));
  }
  return rows;
}

void expect_same_table(const std::string& heading, std::span<const orv::ExportEntry> table) {
  const std::vector<std::string> rows = readme_rows(heading);
  ASSERT_EQ(rows.size(), table.size()) << "rows under ### " << heading;
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(rows[i] + "|", row_of(table[i])) << "README row " << i + 1 << " of " << heading;
  }
}

TEST(ReadmeTables, SignalLibrary) { expect_same_table("ORVSIG32", orv::sig::kExports); }
TEST(ReadmeTables, RecoveryLibrary) { expect_same_table("ORVREC32", orv::rec::kExports); }

}  // namespace
