// POSIX: dlopen/dlsym, the floors with the flags of recover/param_file_posix.cpp, and
// CLOCK_MONOTONIC.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "alloc_count.h"
#include "platform.h"

namespace orv::bench {

namespace {
// Loads libraries, binds exports and supplies the clock, allocation count and file-reading floors
// through POSIX calls. find_export needs the handle from open_library; both exit with status 2 on
// failure, so callers need no null test. The floors share these flags, leaving fstat as their
// difference; O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
}  // namespace

void* open_library(const char* path) {
  // RTLD_NOW resolves the library's symbols at load, so no lazy binding falls inside a timed call.
  void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::exit(2);
  }
  return h;
}

RawFunction find_export(void* library, const std::string& name) {
  void* p = dlsym(library, name.c_str());
  if (p == nullptr) {
    std::fprintf(stderr, "no export %s\n", name.c_str());
    std::exit(2);
  }
  return reinterpret_cast<RawFunction>(p);
}

std::int32_t bare_read(const char* path) {
  const int fd = ::open(path, kOpenFlags);
  unsigned char buffer[512];
  const ssize_t got = fd >= 0 ? ::read(fd, buffer, sizeof buffer) : -1;
  if (fd >= 0) ::close(fd);
  // A failed open or read leaves -1 and an empty file 0; both skip the index got - 1.
  return static_cast<std::int32_t>(got > 0 ? buffer[got - 1] : 0);
}

std::int32_t bare_read_checked(const char* path) {
  const int fd = ::open(path, kOpenFlags);
  struct stat st;
  unsigned char buffer[512];
  const ssize_t got = fd >= 0 && ::fstat(fd, &st) == 0 ? ::read(fd, buffer, sizeof buffer) : -1;
  if (fd >= 0) ::close(fd);
  return static_cast<std::int32_t>(got > 0 ? buffer[got - 1] : 0);
}

const char* const kFileTypeCheck = "fstat";
const bool kCountsAllocations = true;
std::uint64_t allocations() { return orv::testing::allocations(); }

double seconds_now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // 12 s and 500000000 ns give 12.5; the harness uses only differences.
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const double kSignalTarget = 1.3;

}  // namespace orv::bench
