// Every row of the signal case files, called on the library linked into this program
// through the export table's invokers: the vectors that orvcall runs through the platform
// loader, read with orvcall's own parser, one test a row (named FILE_LINE_EXPORT). Each
// row must give its result bit for bit, and two more rules are checked on it:
//  - slots an export never reads change nothing, whatever 32 bits they hold;
//  - a row called with the library's code is refused with the negated code, which a case
//    file cannot write (it depends on the build's code).
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "call.h"
#include "cases.h"
#include "linked.h"
#include "orvsig32_settings.h"
#include "tables.h"

namespace orv::sig::test {
namespace {

constexpr const char* kCaseFiles[] = {ORVSIG32_CASE_FILES};

struct Row {
  std::string file;  // the file's name without its folder and .cases
  int number = 0;
  std::string text;
};

// How GoogleTest shows a row: where it stands and what it says.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.file << ".cases:" << row.number << ": " << row.text;
}

std::string stem(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.rfind(".cases"));
}

std::vector<Row> all_rows() {
  std::vector<Row> rows;
  for (const char* path : kCaseFiles) {
    std::vector<orvcall::CaseLine> lines;
    orvcall::read_case_lines(path, lines);  // a file that cannot be read fails CaseFiles.Read
    for (orvcall::CaseLine& line : lines) rows.push_back({stem(path), line.number, line.text});
  }
  return rows;
}

// "measures_12_SUMOF": letters, digits and underscores only.
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
  const Row& row = info.param;
  std::string name = row.file + '_' + std::to_string(row.number) + '_' +
                     row.text.substr(0, row.text.find_first_of(" \t"));
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return name;
}

// Words for the unread slots, two at a time: any bits at all.
constexpr std::uint32_t kUnreadWords[][2] = {
    {0, 0}, {0xFFFFFFFF, 0xFFFFFFFF}, {0x7FFFFFFF, 0x80000000}, {0x7FC00000, 12345}};

const orvcall::LibraryTable& signal_table() { return *orvcall::table_named("ORVSIG32"); }

TEST(CaseFiles, Read) {
  for (const char* path : kCaseFiles) {
    std::vector<orvcall::CaseLine> lines;
    EXPECT_TRUE(orvcall::read_case_lines(path, lines)) << "cannot open " << path;
  }
}

// A new export needs rows of its own: every export has at least one row that the library
// answers (called with its caller code), besides the refusals of the gate sweep.
TEST(CaseFiles, EveryExportHasAnsweredRows) {
  std::vector<bool> answered(kRows, false);
  for (const Row& row : all_rows()) {
    orvcall::Case c;
    std::string error;
    if (!orvcall::read_case(signal_table(), row.text, c, error)) continue;  // GivesItsResult
    const auto i = static_cast<std::size_t>(c.index);
    if (!kExports[i].has_code() || c.slots.back() == std::bit_cast<std::uint32_t>(kCallerCode)) {
      answered[i] = true;
    }
  }
  for (std::size_t i = 0; i < kRows; ++i) {
    EXPECT_TRUE(answered[i]) << kExports[i].name << " has no answered row in the case files";
  }
}

class CaseRow : public ::testing::TestWithParam<Row> {};

TEST_P(CaseRow, GivesItsResult) {
  const Row& row = GetParam();
  SCOPED_TRACE(::testing::PrintToString(row));
  orvcall::Case c;
  std::string error;
  ASSERT_TRUE(orvcall::read_case(signal_table(), row.text, c, error)) << error;
  const auto i = static_cast<std::size_t>(c.index);
  const ExportEntry& e = kExports[i];
  const auto call = [&](const std::vector<std::uint32_t>& slots) {
    return kInvokers[i](linked_exports()[i], slots.data());
  };
  const auto expect = [&](const Value& want, const std::vector<std::uint32_t>& slots,
                          const char* what) {
    const Value got = call(slots);
    EXPECT_TRUE(orvcall::same_bits(got, want))
        << what << ": expected " << orvcall::format_value(want) << ", got "
        << orvcall::format_value(got);
  };

  expect(c.expected, c.slots, "the row");

  if (e.args.find(kArgUnread) != std::string_view::npos) {
    for (const auto& words : kUnreadWords) {
      std::vector<std::uint32_t> slots = c.slots;
      std::size_t k = 0;
      for (std::size_t j = 0; j < slots.size(); ++j) {
        if (e.args[j] == kArgUnread) slots[j] = words[k++ % 2];
      }
      expect(c.expected, slots, "other bits in the unread slots");
    }
  }

  if (e.has_code() && c.slots.back() == std::bit_cast<std::uint32_t>(kCallerCode)) {
    std::vector<std::uint32_t> slots = c.slots;
    slots.back() = std::bit_cast<std::uint32_t>(-kCallerCode);
    expect(orvcall::refusal_value(e), slots, "the negated caller code");
  }
}

INSTANTIATE_TEST_SUITE_P(SignalCases, CaseRow, ::testing::ValuesIn(all_rows()), row_name);

}  // namespace
}  // namespace orv::sig::test
