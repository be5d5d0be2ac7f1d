// The text stream and the line reader, over small byte fixtures, each read with the read
// edge in every place (chunks of 1, 2, 3, 7 bytes and the full buffer).
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "line_reader.h"
#include "memory_source.h"
#include "text_stream.h"

namespace {

using orv::rec::LineReader;
using orv::rec::LineStore;
using orv::rec::TextStream;
using Lines = std::array<std::string, 8>;

// The eight line stores, each as the characters before its terminating NUL slot.
Lines read_eight(MemorySource& source) {
  TextStream stream(&MemorySource::read, &source);
  LineReader reader(stream);
  Lines lines;
  for (std::string& line : lines) {
    LineStore store;
    const orv::rec::LineRead r = reader.read(store);
    EXPECT_LE(r.stored, orv::rec::kLineCapacity);
    EXPECT_EQ(store[r.stored], '\0');
    line.assign(store, r.stored);
  }
  return lines;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

// Shown by GoogleTest for the case: its name, not its bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

const std::string kNul(1, '\0');

// One case a line.
// clang-format off
const ReaderCase kCases[] = {
    {"lf", "ab\ncd\n", {"ab", "cd"}},
    {"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
    {"no line end at the end", "ab\ncd", {"ab", "cd"}},
    {"lone cr is a character", "a\rb\n", {"a\rb"}},
    {"cr as the last byte", "ab\r", {"ab\r"}},
    {"cr cr lf", "a\r\r\nb\n", {"a\r", "b"}},
    {"cr before 0x1a", "a\r\x1a" "b\n", {"a\r"}},
    {"0x1a first", "\x1a" "ab\ncd\n", {}},
    {"0x1a in a line", "ab\x1a" "cd\nef\n", {"ab"}},
    {"nul is stored", "a" + kNul + "b\ncd\n", {"a" + kNul + "b", "cd"}},
    {"spaces are characters", " a\t\n", {" a\t"}},
    {"15 characters", "123456789012345\nx\n", {"123456789012345", "x"}},
    {"16 characters", "1234567890123456\nx\n", {"123456789012345", "x"}},
    {"long line", std::string(600, 'q') + "\r\nx\n", {std::string(15, 'q'), "x"}},
    {"empty file", "", {}},
    {"empty lines", "\n\r\nab\n", {"", "", "ab"}},
    {"ninth line ignored", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", {"1", "2", "3", "4", "5", "6", "7", "8"}},
    {"eighth line without line end", "1\n2\n3\n4\n5\n6\n7\n8",
     {"1", "2", "3", "4", "5", "6", "7", "8"}},
    // CR at byte 511 and LF at byte 512: the pair falls across the edge of a full buffer.
    {"crlf across the buffer edge", std::string(506, 'x') + "\nabcd\r\nef\n",
     {std::string(15, 'x'), "abcd", "ef"}},
};
// clang-format on

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, EveryReadEdgeGivesTheSameLines) {
  for (std::size_t chunk : {512u, 1u, 2u, 3u, 7u}) {
    MemorySource source{GetParam().bytes, {chunk}};
    EXPECT_EQ(read_eight(source), GetParam().lines) << "chunk " << chunk;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReaderTable, ::testing::ValuesIn(kCases),
                         [](const auto& test_info) {
                           std::string n = test_info.param.name;
                           for (char& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

TEST(TextStream, ReadErrorEndsTheFile) {
  MemorySource source{"ab\ncdef\ngh\n", {2}, 6};  // bytes 0 to 5 arrive, then reads fail
  EXPECT_EQ(read_eight(source), (Lines{"ab", "cde"}));
}

TEST(TextStream, NoFileIsAnEmptyStream) {
  TextStream stream(nullptr, nullptr);
  EXPECT_EQ(stream.next(), TextStream::kEnd);
  LineReader reader(stream);
  LineStore store;
  EXPECT_FALSE(reader.read(store).present);
  EXPECT_EQ(store[0], '\0');
}

TEST(TextStream, SmallFileTakesOneRead) {
  MemorySource source{"1\n2\n3\n4\n5\n6\n7\n8\n"};
  TextStream stream(&MemorySource::read, &source);
  LineReader reader(stream);
  LineStore store;
  for (int n = 0; n < 8; ++n) reader.read(store);
  EXPECT_EQ(source.reads, 1u);
}

TEST(LineReader, StopsAtTheEighthLineEnd) {
  const std::string eight = "1\n22\n333\n4\n5\n6\n7\n8\r\n";
  MemorySource source{eight + "more that is never read\n", {1}};
  TextStream stream(&MemorySource::read, &source);
  LineReader reader(stream);
  LineStore store;
  for (int n = 0; n < 8; ++n) reader.read(store);
  EXPECT_EQ(source.pos, eight.size());
}

TEST(LineReader, ReportsWhatTheToolNeeds) {
  MemorySource source{"1234567890123456789\nab"};
  TextStream stream(&MemorySource::read, &source);
  LineReader reader(stream);
  LineStore store;
  const orv::rec::LineRead first = reader.read(store);
  EXPECT_EQ(first.stored, 15u);
  EXPECT_EQ(first.length, 19u);
  EXPECT_TRUE(first.ended_by_lf);
  const orv::rec::LineRead second = reader.read(store);
  EXPECT_TRUE(second.present);
  EXPECT_FALSE(second.ended_by_lf);
  EXPECT_FALSE(reader.read(store).present);
}

TEST(LineReader, AfterTheEndItReadsNothingMore) {
  // A source that would give more after saying "end": the reader must not ask again.
  struct Stubborn {
    int calls = 0;
    static std::ptrdiff_t read(void* self, unsigned char* buffer, std::size_t) {
      auto& s = *static_cast<Stubborn*>(self);
      if (s.calls++ == 0) return 0;
      buffer[0] = 'x';
      return 1;
    }
  } source;
  TextStream stream(&Stubborn::read, &source);
  LineReader reader(stream);
  LineStore store;
  for (int n = 0; n < 8; ++n) EXPECT_FALSE(reader.read(store).present);
  EXPECT_EQ(source.calls, 1);
}

}  // namespace
