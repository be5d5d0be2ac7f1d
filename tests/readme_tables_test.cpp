// The export tables in the README, and the JavaScript declarations of docs/calling.md,
// must say what the export tables of the code say.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "recover/exports.h"
#include "signal/exports.h"

namespace {

// "| 13 | `SIG101` | single, single, single, code | integer | 0 |" without the last column.
std::string row_of(const orv::ExportEntry& e) {
  std::string args;
  for (char k : e.args) args += (args.empty() ? "" : ", ") + std::string(orv::slot_name(k));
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

// "int32_t SIG101(float, float, float, float)": a row's C prototype without parameter names
// or calling convention.
std::string prototype_of(const orv::ExportEntry& e) {
  std::string args;
  for (char k : e.args) {
    args += args.empty() ? "" : ", ";
    args += k == orv::kArgSingle || k == orv::kArgCode ? "float" : "int32_t";
  }
  return std::string(e.result == orv::ResultKind::kFloating ? "double" : "int32_t") + " " +
         std::string(e.name) + "(" + args + ")";
}

// The prototypes that the js block of calling.md declares on the library loaded as VAR
// ("  SUMOF: sig.func('double __stdcall SUMOF(float p1, float p2, float code)'),"), in
// the same form, in their order.
std::vector<std::string> documented_prototypes(const std::string& var) {
  std::ifstream in(ORV_CALLING_PATH);
  const std::regex declaration("^  \\w+: " + var +
                               "\\.func\\('(\\w+) __stdcall (\\w+)\\((.*)\\)'\\),$");
  const std::regex parameter_name(" \\w+(,|$)");
  std::vector<std::string> out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inside = line == "## JavaScript";
    std::smatch m;
    if (inside && std::regex_match(line, m, declaration)) {
      out.push_back(m[1].str() + " " + m[2].str() + "(" +
                    std::regex_replace(m[3].str(), parameter_name, "$1") + ")");
    }
  }
  return out;
}

void expect_same_declarations(const std::string& var, std::span<const orv::ExportEntry> table) {
  const std::vector<std::string> declared = documented_prototypes(var);
  ASSERT_EQ(declared.size(), table.size()) << "declarations on " << var << " in calling.md";
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(declared[i], prototype_of(table[i])) << "calling.md declaration " << i + 1;
  }
}

TEST(ReadmeTables, SignalLibrary) { expect_same_table("ORVSIG32", orv::sig::kExports); }
TEST(ReadmeTables, RecoveryLibrary) { expect_same_table("ORVREC32", orv::rec::kExports); }
TEST(CallingDeclarations, SignalLibrary) { expect_same_declarations("sig", orv::sig::kExports); }
TEST(CallingDeclarations, RecoveryLibrary) { expect_same_declarations("rec", orv::rec::kExports); }

}  // namespace
