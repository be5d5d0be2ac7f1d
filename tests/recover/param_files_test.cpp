// The parameter tool's file building and inspection, with a scramble of the test's own.
#include "param_files.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "memory_source.h"

namespace {

using orv::authoring::Inspection;
using orv::authoring::Results;
using orv::authoring::Scramble;

// The eight subtrahends all differ, so a line paired with the wrong one would give a wrong result.
const Scramble kScramble{200, 7, {100001, 200002, 300003, 400004, 500005, 600006, 700007, 800008}};
const Results kResults{1,
                       -2,
                       std::numeric_limits<std::int32_t>::max(),
                       std::numeric_limits<std::int32_t>::min(),
                       0,
                       123456,
                       -999999,
                       42};

Inspection inspect_bytes(const std::string& bytes) {
  // Only the bytes are set, so reads give up to 512 bytes and none fails. The stream is handed a
  // pointer to this local, which has to outlive it.
  MemorySource source{bytes};
  orv::rec::TextStream stream(&MemorySource::read, &source);
  return orv::authoring::inspect(stream, kScramble);
}

std::string built() {
  std::string bytes, error;
  // An ASSERT would return without a value, which this function cannot do; after a failure the
  // caller still gets whatever is in bytes.
  EXPECT_TRUE(orv::authoring::build_file(kResults, kScramble, bytes, error)) << error;
  return bytes;
}

// The bytes of line N (0-based) of a built file, without its LF.
std::string line_of(const std::string& bytes, int n) {
  std::size_t start = 0;
  // N must be a line that exists: past the last LF, find gives npos, and npos + 1 wraps to 0, the
  // start of the file.
  for (int i = 0; i < n; ++i) start = bytes.find('\n', start) + 1;
  return bytes.substr(start, bytes.find('\n', start) - start);
}

// BYTES, eight lines, with line N (0-based) replaced by TEXT.
std::string with_line(const std::string& bytes, int n, const std::string& text) {
  std::string out;
  // Each line gets its LF back, so an empty TEXT makes an empty line and not a missing one.
  for (int i = 0; i < 8; ++i) out += (i == n ? text : line_of(bytes, i)) + "\n";
  return out;
}

bool has(const std::vector<std::string>& messages, const std::string& part) {
  for (const std::string& m : messages) {
    if (m.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(BuildFile, ReadsBackAsTheResultsWritten) {
  const Inspection report = inspect_bytes(built());
  EXPECT_EQ(report.problem_count(), 0u);
  for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(report.lines[n].result, kResults[n]) << n;
}

TEST(BuildFile, CrLfAndAMissingLastLineEndGiveTheSameResults) {
  std::string crlf;
  for (char c : built()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string no_last_end = built();
  no_last_end.pop_back();
  for (const std::string& bytes : {crlf, no_last_end}) {
    const Inspection report = inspect_bytes(bytes);
    EXPECT_EQ(report.problem_count(), 0u);
    for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(report.lines[n].result, kResults[n]);
  }
}

TEST(Inspect, SaysWhatIsWrong) {
  const std::string good = built();
  const std::string first_seven = good.substr(0, good.size() - line_of(good, 7).size() - 1);
  struct Case {
    const char* name;
    std::string bytes;
    int line;             // 1-based line that carries the message
    const char* problem;  // part of the problem expected there, or nullptr for none
  };
  // The over-long line repeats its own first digit, so only its length is wrong. The NUL is built
  // by count because a "\0" literal would give an empty string.
  const Case cases[] = {
      {"empty file", "", 1, "missing"},
      {"seven lines", first_seven, 8, "missing"},
      {"over-long line",
       line_of(good, 0) + std::string(16, line_of(good, 0)[0]) + "\n" +
           good.substr(good.find('\n') + 1),
       1, "too long"},
      {"not a digit", " " + good, 1, "character 1 is the byte 0x20"},
      {"lone cr", good.substr(0, 1) + "\r" + good.substr(1), 1, "a CR without an LF"},
      {"nul", std::string(1, '\0') + good, 1, "a NUL byte at character 1"},
      {"0x1a in line 3", good.substr(0, good.find(line_of(good, 2)) + 1) + "\x1a" + good, 3,
       "0x1A"},
      {"empty line 4", with_line(good, 3, ""), 4, "an empty line, which orvparam never writes"},
      {"empty line 8", with_line(good, 7, ""), 8, "an empty line"},
      {"empty line 8, CR LF", first_seven + "\r\n", 8, "an empty line"},
      {"0x1a after line 8", good + "\x1a", 0, nullptr},
      {"ninth line", good + "anything\n", 0, nullptr},
  };
  for (const Case& c : cases) {
    const Inspection report = inspect_bytes(c.bytes);
    EXPECT_EQ(report.problem_count() == 0, c.problem == nullptr) << c.name;
    if (c.problem) {
      EXPECT_TRUE(has(report.lines[static_cast<std::size_t>(c.line - 1)].problems, c.problem))
          << c.name;
    }
  }
}

TEST(Inspect, ReportsWrapsAsNotes) {
  // Line 4 holds the most negative result: its stored value, -2^31 + 400004, is negative,
  // so its digits are those of the unsigned 32-bit pattern, which wrap. The note names the
  // stored value and the subtrahend that takes it to the result.
  const Inspection report = inspect_bytes(built());
  EXPECT_TRUE(has(report.lines[3].notes,
                  "stored value, before the subtrahend 400004 is taken "
                  "off: the digits make 2147883652, which wraps to "
                  "-2147083644 in 32 bits"));
  EXPECT_FALSE(has(report.lines[0].notes, "wraps"));
  EXPECT_TRUE(report.file_notes.empty());
  EXPECT_FALSE(inspect_bytes(built() + "x\n").file_notes.empty());
}

TEST(ExportNames, OnlyTheFourRecoveryExports) {
  EXPECT_EQ(orv::authoring::export_index("RECOVER21"), 0);
  EXPECT_EQ(orv::authoring::export_index("recover24"), 3);
  // Near misses: a number on either side of 21 to 24, a digit too few or too many, another name
  // and none.
  for (const char* bad : {"RECOVER20", "RECOVER25", "RECOVER2", "RECOVER211", "WEP", ""}) {
    EXPECT_FALSE(orv::authoring::export_index(bad)) << bad;
  }
  EXPECT_EQ(orv::authoring::param_path("d/", 1), "d/scanfu22.dat");
  // A folder without a final slash gets a separator; comparing sizes leaves open which character
  // it is.
  EXPECT_EQ(orv::authoring::param_path("d", 3).size(), std::string("d/scanfu24.dat").size());
}

}  // namespace
