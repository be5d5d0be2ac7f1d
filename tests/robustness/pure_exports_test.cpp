// The signal exports allocate nothing and make no system call. Every export of the table
// is bound through the host program's loader (dlopen), as a host binds it, and called with
// a matching and with a refused caller code: once counting heap allocations, and once in a
// child process under strict seccomp, where any system call but read, write and exit kills
// the process.
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "alloc_count.h"
#include "library.h"
#include "orv/invoke.h"
#include "orvsig32_settings.h"
#include "plausible_words.h"
#include "signal/exports.h"

namespace {

using orv::sig::kExports;
constexpr std::size_t kCount = std::size(kExports);
constexpr auto kInvokers = orv::invokers_for<kExports>();

struct Bound {
  orv::RawFunction fn[kCount] = {};
};

// Where the results go, so that no call is left out.
volatile std::int32_t g_integer_sink;
volatile double g_floating_sink;

void call_every_export(const Bound& b) {
  const float refused = std::nextafter(orv::sig::kCallerCode, 0.0f);
  for (float code : {orv::sig::kCallerCode, refused}) {
    for (std::size_t i = 0; i < kCount; ++i) {
      const auto words = orv::testing::plausible_words<kExports>(i, code);
      const orv::Value v = kInvokers[i](b.fn[i], words.data());
      g_integer_sink = v.integer;
      g_floating_sink = v.floating;
    }
  }
}

class PureExports : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(library_.open(ORV_SIG_LIBRARY, error)) << error;
    for (std::size_t i = 0; i < kCount; ++i) {
      bound_.fn[i] = library_.by_name(std::string(kExports[i].name));
      ASSERT_NE(bound_.fn[i], nullptr) << kExports[i].name;
    }
    call_every_export(bound_);  // resolve lazily bound symbols before measuring
  }
  orvcall::Library library_;
  Bound bound_;
};

TEST_F(PureExports, AllocateNothing) {
  const std::uint64_t before = orv::testing::allocations();
  call_every_export(bound_);
  EXPECT_EQ(orv::testing::allocations() - before, 0u);
}

TEST_F(PureExports, MakeNoSystemCall) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) _exit(77);
    call_every_export(bound_);
    syscall(SYS_exit, 0);  // exit_group is not allowed in strict mode
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "strict seccomp is not available here";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child was killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
      << ": an export made a system call";
}

}  // namespace
