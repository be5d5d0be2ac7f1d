// Fuzz target: arbitrary bytes through the text stream, the line reader and the decoder,
// compared with the plain model of reference_model.h.
//
// Input layout (so that the corpus files stay plain parameter files after 4 bytes):
//   byte 0      offset base, byte 1 offset step
//   byte 2      read pattern: the sizes of successive short reads, cycling (1 to 16 bytes,
//               or the whole buffer when 0), so CR LF pairs fall across read edges
//   byte 3      read error: when non-zero, the source fails after (byte 3 * 7) bytes
//   the rest    the file
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "decode.h"
#include "line_reader.h"
#include "reference_model.h"
#include "text_stream.h"

namespace {

struct Source {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos = 0;
  unsigned pattern;
  std::size_t fail_at;  // SIZE_MAX: never
  unsigned step = 0;
};

std::ptrdiff_t read_source(void* p, unsigned char* buffer, std::size_t capacity) {
  auto* s = static_cast<Source*>(p);
  if (s->pos >= s->fail_at) return -1;
  std::size_t want = capacity;
  if (s->pattern != 0) {
    const std::size_t chunk = ((s->pattern >> (s->step++ % 4 * 2)) & 3u) * 5u + 1u;  // 1..16
    if (chunk < want) want = chunk;
  }
  const std::size_t left = std::min(s->size, s->fail_at) - s->pos;
  if (want > left) want = left;
  std::memcpy(buffer, s->data + s->pos, want);
  s->pos += want;
  return static_cast<std::ptrdiff_t>(want);
}

template <typename A, typename B>
[[noreturn]] void mismatch(const char* what, int n, A got, B want) {
  std::fprintf(stderr, "mismatch: %s of line %d: library %lld, model %lld\n", what, n + 1,
               static_cast<long long>(got), static_cast<long long>(want));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned base = data[0];
  const unsigned step = data[1];
  Source source{data + 4, size - 4, 0, data[2],
                data[3] == 0 ? SIZE_MAX : static_cast<std::size_t>(data[3]) * 7u};

  // The model sees the bytes before the read error.
  const std::size_t visible = std::min(source.size, source.fail_at);
  const auto lines = orv::fuzz::model_lines(
      std::string(reinterpret_cast<const char*>(source.data), visible));

  orv::rec::TextStream stream(&read_source, &source);
  orv::rec::LineReader reader(stream);
  // The store on the heap, exactly 16 bytes, so AddressSanitizer stops at any write past it.
  auto heap = std::make_unique<char[]>(sizeof(orv::rec::LineStore));

  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    auto& store = *reinterpret_cast<orv::rec::LineStore*>(heap.get());
    const orv::rec::LineRead read = reader.read(store);

    const orv::fuzz::ModelLine& line = lines[static_cast<std::size_t>(n)];
    const std::string want = orv::fuzz::model_store(line);
    if (read.stored > orv::rec::kLineCapacity) mismatch("stored count > 15", n, read.stored, 15);
    if (read.stored != want.size()) mismatch("stored count", n, read.stored, want.size());
    if (store[read.stored] != '\0') mismatch("terminating NUL", n, store[read.stored], 0);
    if (std::memcmp(store, want.data(), want.size()) != 0) mismatch("stored text", n, 0, 0);
    if (read.length != line.text.size()) mismatch("length", n, read.length, line.text.size());
    if (read.present != line.present) mismatch("presence", n, read.present, line.present);
    if (read.ended_by_lf != line.ended_by_lf) mismatch("LF end", n, read.ended_by_lf, line.ended_by_lf);

    const std::uint8_t offset = orv::rec::line_offset(static_cast<std::uint8_t>(base),
                                                      static_cast<std::uint8_t>(step), n);
    if (offset != orv::fuzz::model_offset(base, step, n)) mismatch("offset", n, offset, 0);
    const std::int32_t got = orv::rec::decode_line(store, sizeof store, offset);
    const std::int32_t model = orv::fuzz::model_value(want, offset);
    if (got != model) mismatch("value", n, got, model);
  }
  return 0;
}
