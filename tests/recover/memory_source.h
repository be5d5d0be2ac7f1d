// A byte source over memory for the text stream: hands out at most CHUNK bytes a read, so
// tests put a read's edge anywhere, and can fail after a given number of bytes.
#ifndef ORV_TESTS_RECOVER_MEMORY_SOURCE_H
#define ORV_TESTS_RECOVER_MEMORY_SOURCE_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

struct MemorySource {
  std::string bytes;
  std::size_t chunk = 512;
  std::size_t fail_at = std::string::npos;  // a read that would reach this byte fails
  std::size_t pos = 0;

  static std::ptrdiff_t read(void* self, unsigned char* buffer, std::size_t capacity) {
    auto& s = *static_cast<MemorySource*>(self);
    if (s.pos >= s.fail_at) return -1;
    std::size_t n = std::min({capacity, s.chunk, s.bytes.size() - s.pos});
    n = std::min(n, s.fail_at - s.pos);
    std::memcpy(buffer, s.bytes.data() + s.pos, n);
    s.pos += n;
    return static_cast<std::ptrdiff_t>(n);
  }
};

#endif
