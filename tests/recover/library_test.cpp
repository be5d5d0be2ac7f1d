// ORVREC32 end to end: the library as the platform loader loads it, reading parameter
// files in its own folder. Natively that is a copy of the library built with a folder
// inside the build tree; under Wine it is ORVREC32.dll itself with its own folder
// (c:\vantorel\ of the build's Wine prefix).
#include "library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "encode.h"
#include "orv/signature.h"
#include "orvrec32_settings.h"
#include "param_files.h"
#include "param_path.h"
#include "recover/exports.h"
#include "scramble.h"

namespace {

using Recover = orv::SignatureOf<orv::rec::kExports, 1>::Pointer;
static_assert(std::is_same_v<Recover, orv::SignatureOf<orv::rec::kExports, 4>::Pointer>);

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
const float kCode = orv::rec::kCallerCode;

using orv::rec::subtrahend_of;

// Line N of a file, written here digit by digit rather than by the tool: the decimal
// digits of NUMBER, which may exceed 32 bits, scrambled with the line's offset.
std::string scrambled(std::uint64_t number, int n) {
  return orv::rec::scramble_digits(std::to_string(number), orv::rec::offset_of_line(n));
}

class Library : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::filesystem::create_directories(std::filesystem::path(ORVREC32_TEST_PARAM_DIR));
    library_ = new orvcall::Library;
    std::string error;
    ASSERT_TRUE(library_->open(ORVREC32_TEST_LIBRARY, error)) << error;
    for (int i = 0; i < 4; ++i) {
      const orv::ExportEntry& e = orv::rec::kExports[i + 1];
      ASSERT_EQ(e.name, orv::rec::export_name(i).data()) << "the export of file " << i;
      exports_[i] = reinterpret_cast<Recover>(library_->by_name(std::string(e.name)));
      ASSERT_NE(exports_[i], nullptr) << e.name;
      EXPECT_EQ(reinterpret_cast<Recover>(library_->by_ordinal(e.ordinal, std::string(e.name))),
                exports_[i]);
    }
  }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }
  // Each test starts from an empty folder and leaves one: the folder is shared with the
  // tool's tests, which take the same lock.
  void SetUp() override {
    for (int i = 0; i < 4; ++i) std::filesystem::remove_all(path(i));
  }
  void TearDown() override { SetUp(); }

  static std::string path(int index) {
    return orv::authoring::param_path(ORVREC32_TEST_PARAM_DIR, index);
  }
  static void write_bytes(int index, const std::string& bytes) {
    std::ofstream(path(index), std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::int32_t call(int index, std::int32_t line, float code = kCode) {
    return exports_[index](line, code);
  }
  // What every line gives for a file with no lines: 0 less the subtrahend.
  static void expect_empty(int index, const char* what) {
    for (int n = 0; n < 8; ++n) EXPECT_EQ(call(index, n + 1), -subtrahend_of(index, n)) << what;
  }

  static orvcall::Library* library_;
  static Recover exports_[4];
};

orvcall::Library* Library::library_ = nullptr;
Recover Library::exports_[4] = {};

const std::uint64_t kNumbers[8] = {724, 0, 999999, 4294967296, 2147483648, 1, 5000000000, 31};

TEST_F(Library, EveryExportEveryLineAndEveryLineEnd) {
  struct Style {
    const char* line_end;
    const char* last_end;
    const char* after;  // what follows the eighth line
  };
  const Style styles[] = {
      {"\n", "\n", "ninth line, ignored\n"}, {"\r\n", "\r\n", "ninth\r\n"}, {"\n", "", ""}};
  for (const Style& style : styles) {
    for (int i = 0; i < 4; ++i) {
      std::string bytes;
      for (int n = 0; n < 8; ++n) {
        bytes += scrambled(kNumbers[n], n) + (n < 7 ? style.line_end : style.last_end);
      }
      write_bytes(i, bytes + style.after);
      for (int n = 0; n < 8; ++n) {
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(kNumbers[n]));
        EXPECT_EQ(call(i, n + 1), orv::rec::subtract_wrapping(value, subtrahend_of(i, n)))
            << orv::rec::export_name(i).data() << " line " << n + 1;
      }
    }
  }
}

TEST_F(Library, MalformedFiles) {
  const std::string seven = scrambled(7, 0);
  const std::string line2 = scrambled(5, 1) + "\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t line1;  // the decoded value of line 1
    bool line2_read;     // whether line 2 still gives its 5
  };
  const Case cases[] = {
      {"0x1a first", "\x1a" + seven + "\n" + line2, 0, false},
      {"0x1a after line 1", seven + "\n\x1a" + line2, 7, false},
      {"nul ends line 1", seven + std::string(1, '\0') + seven + "\n" + line2, 7, true},
      {"16 characters", std::string(16, seven[0]) + "\n" + line2,
       static_cast<std::int32_t>(static_cast<std::uint32_t>(777777777777777ull)), true},
      {"empty line", "\n" + line2, 0, true},
      {"no line 2", seven, 7, false},
  };
  for (const Case& c : cases) {
    write_bytes(0, c.bytes);
    EXPECT_EQ(call(0, 1), orv::rec::subtract_wrapping(c.line1, subtrahend_of(0, 0))) << c.name;
    EXPECT_EQ(call(0, 2), (c.line2_read ? 5 : 0) - subtrahend_of(0, 1)) << c.name;
    for (int n = 2; n < 8; ++n) EXPECT_EQ(call(0, n + 1), -subtrahend_of(0, n)) << c.name;
  }
}

TEST_F(Library, LoneCrAndSpacesEnterTheDecoding) {
  write_bytes(1, "\r" + scrambled(3, 0) + "\n " + scrambled(4, 1) + "\n");
  const int cr = orv::rec::digit_of(0x0D, orv::rec::offset_of_line(0));
  const int space = orv::rec::digit_of(' ', orv::rec::offset_of_line(1));
  EXPECT_EQ(call(1, 1), 3 * 10 + cr - subtrahend_of(1, 0));
  EXPECT_EQ(call(1, 2), 4 * 10 + space - subtrahend_of(1, 1));
}

TEST_F(Library, NoFileReadsAsEmptyAndIsNotCreated) {
  expect_empty(2, "missing file");
  EXPECT_FALSE(std::filesystem::exists(path(2)));
  write_bytes(2, "");
  expect_empty(2, "empty file");
  std::filesystem::remove(path(2));
  std::filesystem::create_directory(path(2));
  expect_empty(2, "a folder in the file's place");
}

TEST_F(Library, RefusalAndLineNumbersOutOfRange) {
  write_bytes(3, scrambled(123, 0) + "\n");
  const float near[] = {std::nextafter(kCode, 0.0f), std::nextafter(kCode, 2 * kCode), -kCode, 0.0f,
                        std::numeric_limits<float>::quiet_NaN()};
  for (float code : near) {
    for (int line = 1; line <= 8; ++line) EXPECT_EQ(call(3, line, code), 0) << code;
  }
  for (std::int32_t line : {0, 9, -1, kMin, kMax}) EXPECT_EQ(call(3, line), 0) << line;
  EXPECT_EQ(call(3, 1), 123 - subtrahend_of(3, 0));
}

TEST_F(Library, AChangeShowsInTheNextCall) {
  write_bytes(0, scrambled(1, 0) + "\n");
  EXPECT_EQ(call(0, 1), 1 - subtrahend_of(0, 0));
  write_bytes(0, scrambled(2, 0) + "\n");
  EXPECT_EQ(call(0, 1), 2 - subtrahend_of(0, 0));
}

TEST_F(Library, ReadsBackWhatTheToolWrites) {
  const orv::authoring::Results results{kMin, kMax, -1, 0, 1, -999999, 999999, 2000000000};
  for (int i = 0; i < 4; ++i) {
    std::string bytes, error;
    ASSERT_TRUE(orv::authoring::build_file(results, orv::authoring::build_scramble(i), bytes, error)) << error;
    ASSERT_EQ(orv::authoring::replace_file(path(i), bytes, false, error), orv::authoring::Replaced::kYes)
        << error;
    for (int n = 0; n < 8; ++n) EXPECT_EQ(call(i, n + 1), results[static_cast<std::size_t>(n)]);
  }
}

// Readers on several threads while another replaces the file again and again: every call
// sees the old file or the new one whole. The two files differ in every line and in the
// length of every line, so a mix of the two gives a third value.
TEST_F(Library, ConcurrentCallsSeeTheOldFileOrTheNew) {
  const orv::authoring::Results a{1, 22, 333, 4444, 55555, 666666, 7777777, 88888888};
  const orv::authoring::Results b{-987654321, 87654321, -7654321, 654321, -54321, 4321, -321, 21};
  std::string bytes_a, bytes_b, error;
  ASSERT_TRUE(orv::authoring::build_file(a, orv::authoring::build_scramble(1), bytes_a, error));
  ASSERT_TRUE(orv::authoring::build_file(b, orv::authoring::build_scramble(1), bytes_b, error));
  ASSERT_EQ(orv::authoring::replace_file(path(1), bytes_a, false, error), orv::authoring::Replaced::kYes)
      << error;

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<long> calls{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int k = t; !stop.load(); ++k) {
        const std::size_t n = static_cast<std::size_t>(k % 8);
        const std::int32_t r = call(1, static_cast<std::int32_t>(n + 1));
        if (r != a[n] && r != b[n]) wrong.fetch_add(1);
        calls.fetch_add(1);
        // A host calls between other work. Where renames lack POSIX semantics (Wine, older
        // Windows) a file is replaced only while no handle is open on it and the tool
        // retries; back-to-back calls on four threads would hold the writer off for good.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  std::string writer_error;
  for (int round = 0; round < 300 && writer_error.empty(); ++round) {
    orv::authoring::replace_file(path(1), round % 2 ? bytes_a : bytes_b, false, writer_error);
  }
  stop.store(true);
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(writer_error, "");
  EXPECT_EQ(wrong.load(), 0) << "of " << calls.load() << " calls";
  EXPECT_GT(calls.load(), 0);
}

}  // namespace
