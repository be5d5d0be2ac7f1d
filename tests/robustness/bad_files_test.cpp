// Whatever stands at the parameter path, a recovery call returns, without blocking and
// without crashing: anything that is not a regular file reads as a failed open (every line
// empty), a symlink to a regular file reads that file, and very large files and endless
// lines are read in one pass with no heap allocation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "alloc_count.h"
#include "decode.h"
#include "encode.h"
#include "orvrec32.h"
#include "orvrec32_settings.h"
#include "param_path.h"
#include "scramble.h"

namespace {

namespace fs = std::filesystem;
using Results = std::array<std::int32_t, 8>;

const fs::path kDir = ORV_ROBUST_PARAM_DIR;
const fs::path kParam = orv::rec::param_path(ORV_ROBUST_PARAM_DIR, 0).data();  // RECOVER21's
const fs::path kOther = kDir / "elsewhere";

// The subtrahend of line N of RECOVER21.
std::int32_t sub(int n) { return orv::rec::subtrahend_of(0, n); }

// The results of a file that cannot be opened: every line empty, 0 less its subtrahend.
Results failed_open() {
  Results r{};
  for (int n = 0; n < 8; ++n)
    r[static_cast<std::size_t>(n)] = orv::rec::subtract_wrapping(0, sub(n));
  return r;
}

// The line that carries VALUE + the subtrahend of line N of RECOVER21, so that the call
// returns VALUE.
std::string line_for(std::int32_t value, int n) {
  const orv::rec::EncodedLine line =
      orv::rec::encode_line(orv::rec::stored_value(value, sub(n)), orv::rec::offset_of_line(n));
  return std::string(line.text, line.length);
}

constexpr Results kWritten = {11, -22, 333, 4444, 0, 7, 123456, -999};

std::string well_formed() {
  std::string text;
  for (int n = 0; n < 8; ++n) text += line_for(kWritten[static_cast<std::size_t>(n)], n) + "\n";
  return text;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

struct Outcome {
  bool finished = false;  // the child returned from all eight calls in time
  Results results{};
  std::uint64_t allocations = 0;
  std::uint64_t bytes_read = 0;  // read() bytes of the process during the calls
  std::string why;
};

std::uint64_t read_bytes_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// Calls RECOVER21 for lines 1 to 8 in a child process that is killed after SECONDS, so a
// call that blocks fails the test instead of hanging it.
Outcome call_in_child(unsigned seconds = 60) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return {false, {}, 0, 0, "pipe"};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipefd[0]);
    alarm(seconds);
    struct {
      Results results;
      std::uint64_t allocations;
      std::uint64_t bytes_read;
    } report{};
    const std::uint64_t rchar = read_bytes_so_far();
    const std::uint64_t before = orv::testing::allocations();
    for (int line = 1; line <= 8; ++line) {
      report.results[static_cast<std::size_t>(line - 1)] = RECOVER21(line, orv::rec::kCallerCode);
    }
    report.allocations = orv::testing::allocations() - before;
    report.bytes_read = read_bytes_so_far() - rchar;
    const bool ok = write(pipefd[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    _exit(ok ? 0 : 3);
  }
  close(pipefd[1]);
  Outcome out;
  struct {
    Results results;
    std::uint64_t allocations;
    std::uint64_t bytes_read;
  } report{};
  const ssize_t got = read(pipefd[0], &report, sizeof report);
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) {
    out.why = WTERMSIG(status) == SIGALRM ? "the call blocked" : strsignal(WTERMSIG(status));
  } else if (got != static_cast<ssize_t>(sizeof report) || WEXITSTATUS(status) != 0) {
    out.why = "the child failed";
  } else {
    out.finished = true;
    out.results = report.results;
    out.allocations = report.allocations;
    out.bytes_read = report.bytes_read;
  }
  return out;
}

void clear_path() {
  std::error_code ec;
  fs::remove_all(kParam, ec);
  fs::remove_all(kOther, ec);
}

class BadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(kDir);
    clear_path();
  }
  void TearDown() override { clear_path(); }
};

struct NotRegular {
  const char* name;
  std::function<void()> make;
};

// Every one of these stands at the parameter path and must read as a failed open.
TEST_F(BadFiles, AnythingButARegularFileIsAFailedOpen) {
  int fifo_writer = -1;
  const NotRegular cases[] = {
      {"directory", [] { fs::create_directory(kParam); }},
      {"FIFO without a writer", [] { ASSERT_EQ(mkfifo(kParam.c_str(), 0644), 0); }},
      {"FIFO with data waiting",
       [&] {
         ASSERT_EQ(mkfifo(kParam.c_str(), 0644), 0);
         fifo_writer = open(kParam.c_str(), O_RDWR | O_NONBLOCK);  // Linux: never blocks
         ASSERT_GE(fifo_writer, 0);
         const std::string text = well_formed();
         ASSERT_EQ(write(fifo_writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
       }},
      {"symlink to /dev/zero", [] { fs::create_symlink("/dev/zero", kParam); }},
      {"symlink to /dev/null", [] { fs::create_symlink("/dev/null", kParam); }},
      {"symlink to a directory",
       [] {
         fs::create_directory(kOther);
         fs::create_directory_symlink(kOther, kParam);
       }},
      {"symlink to a FIFO",
       [] {
         ASSERT_EQ(mkfifo(kOther.c_str(), 0644), 0);
         fs::create_symlink(kOther, kParam);
       }},
      {"dangling symlink", [] { fs::create_symlink(kDir / "nothing-here", kParam); }},
      {"symlink loop", [] { fs::create_symlink(kParam, kParam); }},
      {"unix socket",
       [] {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         ASSERT_LT(kParam.native().size(), sizeof addr.sun_path);
         std::strcpy(addr.sun_path, kParam.c_str());
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         close(s);
       }},
  };
  for (const NotRegular& c : cases) {
    SCOPED_TRACE(c.name);
    clear_path();
    c.make();
    const Outcome out = call_in_child(20);
    ASSERT_TRUE(out.finished) << out.why;
    EXPECT_EQ(out.results, failed_open());
    EXPECT_EQ(out.allocations, 0u);
    if (fifo_writer >= 0) {
      close(fifo_writer);
      fifo_writer = -1;
    }
  }
}

TEST_F(BadFiles, SymlinkToARegularFileReadsTheFile) {
  write_file(kOther, well_formed());
  fs::create_symlink(kOther, kParam);
  const Outcome out = call_in_child();
  ASSERT_TRUE(out.finished) << out.why;
  EXPECT_EQ(out.results, kWritten);
}

// A first line of 16 MiB without a line end is read through once: line 1 keeps its first
// 15 characters, and lines 2 to 8 after it still read right.
TEST_F(BadFiles, HugeFirstLineIsReadThroughWithoutAllocating) {
  const std::string rest = well_formed();
  const std::string first = line_for(kWritten[0], 0);  // at most 15 characters
  std::string long_line = first;
  const auto zero = static_cast<char>(orv::rec::scrambled_digit(0, orv::rec::offset_of_line(0)));
  long_line.resize(16u << 20, zero);
  write_file(kParam, long_line + rest.substr(rest.find('\n')));
  const Outcome out = call_in_child();
  ASSERT_TRUE(out.finished) << out.why;
  // The first 15 characters are FIRST and then zeros above it: the value is unchanged.
  EXPECT_EQ(out.results, kWritten);
  EXPECT_EQ(out.allocations, 0u);
  // Each of the eight calls reads the file once, and no more.
  EXPECT_GE(out.bytes_read, 8u * (16u << 20));
  EXPECT_LE(out.bytes_read, 8u * ((16u << 20) + (1u << 16)));
}

// A file that is one endless line (16 MiB, almost all NUL bytes, sparse): line 1 decodes
// its characters before the first NUL, lines 2 to 8 are empty.
TEST_F(BadFiles, EndlessLineEndsAtTheEndOfTheFile) {
  write_file(kParam, line_for(kWritten[0], 0));
  fs::resize_file(kParam, 16u << 20);
  const Outcome out = call_in_child();
  ASSERT_TRUE(out.finished) << out.why;
  Results want = failed_open();
  want[0] = kWritten[0];
  EXPECT_EQ(out.results, want);
  EXPECT_EQ(out.allocations, 0u);
}

// Eight short lines followed by 1 GiB (sparse): a call reads no further than it must.
TEST_F(BadFiles, HugeTailAfterTheEighthLineIsNeverRead) {
  write_file(kParam, well_formed());
  fs::resize_file(kParam, std::uintmax_t{1} << 30);
  const Outcome out = call_in_child();
  ASSERT_TRUE(out.finished) << out.why;
  EXPECT_EQ(out.results, kWritten);
  EXPECT_EQ(out.allocations, 0u);
  EXPECT_LE(out.bytes_read, 8u * (1u << 16));
}

}  // namespace
