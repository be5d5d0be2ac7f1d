// Counts heap allocations made by the whole process (malloc, calloc, realloc, the aligned
// forms, and operator new, which goes through malloc), so that a test or a benchmark can
// tell how many allocations a library call made. Link alloc_count.cpp into the program:
// natively it interposes the C allocator; under AddressSanitizer or ThreadSanitizer, which
// own the allocator, it uses their allocation hook instead.
#ifndef ORV_ALLOC_COUNT_H
#define ORV_ALLOC_COUNT_H

#include <cstdint>

namespace orv::testing {

// Allocations since the program started, from every thread.
std::uint64_t allocations();

}  // namespace orv::testing

#endif
