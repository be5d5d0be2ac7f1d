// A byte source over memory for the text stream, for the tests and the fuzz target of the
// reader: read K hands out at most chunks[K % chunks.size()] bytes, so that a read's edge
// falls anywhere; a read that would reach byte FAIL_AT fails. It counts the reads asked of
// it, which is how a test sees how often the stream reads.
#ifndef ORV_TESTS_SUPPORT_MEMORY_SOURCE_H
#define ORV_TESTS_SUPPORT_MEMORY_SOURCE_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

struct MemorySource {
  std::string bytes;
  std::vector<std::size_t> chunks = {512};
  std::size_t fail_at = std::string::npos;
  std::size_t pos = 0;
  std::size_t reads = 0;

  static std::ptrdiff_t read(void* self, unsigned char* buffer, std::size_t capacity) {
    auto& s = *static_cast<MemorySource*>(self);
    const std::size_t chunk = s.chunks[s.reads++ % s.chunks.size()];
    if (s.pos >= s.fail_at) return -1;
    const std::size_t n = std::min({capacity, chunk, s.bytes.size() - s.pos, s.fail_at - s.pos});
    std::memcpy(buffer, s.bytes.data() + s.pos, n);
    s.pos += n;
    return static_cast<std::ptrdiff_t>(n);
  }
};

#endif
