// Windows: LoadLibraryA/GetProcAddress, the floors with the calls and arguments of
// recover/param_file_win32.cpp, and QueryPerformanceCounter.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform.h"
#include "orv/win32_error_text.h"

namespace orv::bench {

namespace {

// Supplies the Windows library binding, clock and file-reading floors. Both floors open through
// this function and finish in last_byte, so they differ only in the GetFileType call; find_export
// takes the module that open_library returned. Sharing read, write and delete lets the open
// succeed while another process holds the file open with any of those accesses.
HANDLE open_shared(const char* path) {
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::int32_t last_byte(const unsigned char* buffer, BOOL ok, DWORD got) {
  // ReadFile succeeds with got at 0 at end of file, so ok alone would not protect the index.
  return static_cast<std::int32_t>(ok && got > 0 ? buffer[got - 1] : 0);
}

}  // namespace

void* open_library(const char* path) {
  HMODULE h = LoadLibraryA(path);
  if (h == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, orv::last_error_text().c_str());
    std::exit(2);
  }
  return h;
}

RawFunction find_export(void* library, const std::string& name) {
  FARPROC p = GetProcAddress(static_cast<HMODULE>(library), name.c_str());
  if (p == nullptr) {
    std::fprintf(stderr, "no export %s\n", name.c_str());
    std::exit(2);
  }
  return reinterpret_cast<RawFunction>(p);
}

std::int32_t bare_read(const char* path) {
  const HANDLE h = open_shared(path);
  unsigned char buffer[512];
  DWORD got = 0;
  BOOL ok = FALSE;
  // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null; ok then stays FALSE and the
  // result is 0.
  if (h != INVALID_HANDLE_VALUE) {
    ok = ReadFile(h, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(h);
  }
  return last_byte(buffer, ok, got);
}

std::int32_t bare_read_checked(const char* path) {
  const HANDLE h = open_shared(path);
  unsigned char buffer[512];
  DWORD got = 0;
  BOOL ok = FALSE;
  if (h != INVALID_HANDLE_VALUE) {
    // A pipe or console skips the read but still reaches CloseHandle.
    if (GetFileType(h) == FILE_TYPE_DISK) ok = ReadFile(h, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(h);
  }
  return last_byte(buffer, ok, got);
}

const char* const kFileTypeCheck = "GetFileType";
// While this is false, measure leaves allocs_per_call at -1, so the 0 below is not reported as a
// count.
const bool kCountsAllocations = false;
std::uint64_t allocations() { return 0; }

double seconds_now() {
  // The frequency is fixed while the system runs, so one query serves; initialization of a local
  // static is thread-safe, which matters as time_loop's threads call this together.
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / frequency;
}

const double kSignalTarget = 1.5;

}  // namespace orv::bench
