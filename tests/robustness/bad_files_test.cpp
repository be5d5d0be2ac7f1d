// Whatever stands at the parameter path, a recovery call returns, without blocking and
// without crashing: anything that is not a regular file reads as a failed open (every line
// empty), a symlink to a regular file reads that file, and very large files and endless
// lines are read in one pass, up to the read bound, with no heap allocation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "text_stream.h"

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

constexpr std::uint64_t kBound = orv::rec::TextStream::kReadLimit;
constexpr std::uint64_t kSlack = 1u << 16;  // the process's other reads during the calls

// A long first line is read through once, up to the read bound: line 1 keeps its first 15
// characters, and lines 2 to 8 after it read right while they end within the bound; past
// it the file ends, and they read as missing.
TEST_F(BadFiles, HugeFirstLineIsReadThroughUpToTheBoundWithoutAllocating) {
  const std::string rest = well_formed().substr(well_formed().find('\n'));
  Results cut = failed_open();
  cut[0] = kWritten[0];
  const struct {
    const char* name;
    std::uint64_t length;  // of the whole file
    Results results;
  } cases[] = {
      {"the whole file within the bound", kBound, kWritten},
      {"a line of 16 MiB", 16u << 20, cut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string long_line = line_for(kWritten[0], 0);  // at most 15 characters
    const auto zero = static_cast<char>(orv::rec::scrambled_digit(0, orv::rec::offset_of_line(0)));
    long_line.resize(c.length - rest.size(), zero);
    write_file(kParam, long_line + rest);
    const Outcome out = call_in_child();
    ASSERT_TRUE(out.finished) << out.why;
    // The first 15 characters are the line's and then zeros above it: the value is unchanged.
    EXPECT_EQ(out.results, c.results);
    EXPECT_EQ(out.allocations, 0u);
    // Each of the eight calls reads the file once, up to the bound, and no more.
    EXPECT_GE(out.bytes_read, 8 * std::min<std::uint64_t>(c.length, kBound));
    EXPECT_LE(out.bytes_read, 8 * (kBound + kSlack));
  }
}

// What never ends within the bound holds no call for long: a file that is one endless line
// (1 GiB, sparse, almost all NUL bytes), where line 1 decodes its characters before the
// first NUL and lines 2 to 8 are empty, and a /proc file that describes the whole address
// space.
TEST_F(BadFiles, EndlessFilesEndAtTheReadBound) {
  const struct {
    const char* name;
    std::function<void()> make;
    bool check_results;
  } cases[] = {
      {"sparse file of 1 GiB",
       [] {
         write_file(kParam, line_for(kWritten[0], 0));
         fs::resize_file(kParam, std::uintmax_t{1} << 30);
       },
       true},
      {"link to /proc/self/pagemap", [] { fs::create_symlink("/proc/self/pagemap", kParam); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_path();
    c.make();
    const Outcome out = call_in_child(20);
    ASSERT_TRUE(out.finished) << out.why;
    EXPECT_EQ(out.allocations, 0u);
    EXPECT_LE(out.bytes_read, 8 * (kBound + kSlack));
    if (c.check_results) {
      Results want = failed_open();
      want[0] = kWritten[0];
      EXPECT_EQ(out.results, want);
    }
  }
}

// Eight short lines followed by 1 GiB (sparse): a call reads no further than it must.
TEST_F(BadFiles, HugeTailAfterTheEighthLineIsNeverRead) {
  write_file(kParam, well_formed());
  fs::resize_file(kParam, std::uintmax_t{1} << 30);
  const Outcome out = call_in_child();
  ASSERT_TRUE(out.finished) << out.why;
  EXPECT_EQ(out.results, kWritten);
  EXPECT_EQ(out.allocations, 0u);
  EXPECT_LE(out.bytes_read, 8 * kSlack);
}

}  // namespace
