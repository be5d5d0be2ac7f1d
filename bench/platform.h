// The benchmark program's platform parts, one file per platform that the build picks:
// loading a library and binding its exports as a host does, the floors of the recovery
// exports (a bare reading of the same file, with the same calls and flags as the library),
// the allocation count and the clock of the harness. platform_posix.cpp: dlopen,
// open/read/close, fstat, clock_gettime; platform_win32.cpp: LoadLibrary,
// CreateFileA/ReadFile/CloseHandle, GetFileType, QueryPerformanceCounter.
#ifndef ORV_BENCH_PLATFORM_H
#define ORV_BENCH_PLATFORM_H

#include <cstdint>
#include <string>

#include "orv/invoke.h"

namespace orv::bench {

// The library at PATH, loaded as a host loads it; on failure the program ends with a
// message.
void* open_library(const char* path);

// The export NAME of LIBRARY, bound by name as a host binds it; on failure the program
// ends with a message.
RawFunction find_export(void* library, const std::string& name);

// The floor: what any reading of the file at PATH must do, with the library's flags:
// open, read up to 512 bytes, close. Returns the last byte read, 0 when none.
std::int32_t bare_read(const char* path);

// The floor with the file-type check the library makes to refuse what is not a regular
// file, between the open and the read.
std::int32_t bare_read_checked(const char* path);

// The name of that check, for the report: "fstat" or "GetFileType".
extern const char* const kFileTypeCheck;

// Whether allocations() counts heap allocations (natively, by interposing the C
// allocator); under Windows it does not, and the DLLs import no allocator at all (the
// tests check their imports).
extern const bool kCountsAllocations;

// Heap allocations made by the whole process so far, from every thread.
std::uint64_t allocations();

// Seconds on the platform's monotonic clock of the finest resolution, from a fixed start.
double seconds_now();

// The most a signal export may cost, as a multiple of the empty export of its signature
// that reads the control register: what the platform's libraries are held to.
extern const double kSignalTarget;

}  // namespace orv::bench

#endif
