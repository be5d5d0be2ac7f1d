// Fuzz target: arbitrary bytes through the text stream, the line reader and the decoder,
// compared with the plain model of reference_model.h.
//
// Input layout (so that the corpus files stay plain parameter files after 4 bytes; the seeds
// in fuzz/corpus/ serve fuzz_recover too):
//   byte 0      offset base, byte 1 offset step
//   byte 2      read pattern: the sizes of four successive short reads, two bits each
//               (1, 6, 11 or 16 bytes), cycling, or the whole buffer when 0, so CR LF
//               pairs fall across read edges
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
#include "memory_source.h"
#include "reference_model.h"
#include "text_stream.h"

namespace {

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
  MemorySource source{std::string(reinterpret_cast<const char*>(data + 4), size - 4)};
  if (const unsigned pattern = data[2]; pattern != 0) {
    source.chunks.clear();
    for (unsigned k = 0; k < 4; ++k) {
      source.chunks.push_back(((pattern >> (k * 2)) & 3u) * 5u + 1u);
    }
  }
  if (data[3] != 0) source.fail_at = static_cast<std::size_t>(data[3]) * 7u;

  // The model sees the bytes before the read error.
  const auto lines = orv::fuzz::model_lines(source.bytes.substr(0, source.fail_at));

  orv::rec::TextStream stream(&MemorySource::read, &source);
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
    if (read.ended_by_lf != line.ended_by_lf)
      mismatch("LF end", n, read.ended_by_lf, line.ended_by_lf);

    const std::uint8_t offset =
        orv::rec::line_offset(static_cast<std::uint8_t>(base), static_cast<std::uint8_t>(step), n);
    if (offset != orv::fuzz::model_offset(base, step, n)) mismatch("offset", n, offset, 0);
    const std::int32_t got = orv::rec::decode_line(store, sizeof store, offset);
    const std::int32_t model = orv::fuzz::model_value(want, offset);
    if (got != model) mismatch("value", n, got, model);
  }
  return 0;
}
