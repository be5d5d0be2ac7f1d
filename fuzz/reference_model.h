// A deliberately plain model of how a parameter file reads, written from the file rules
// alone and sharing no code with the library: whole-buffer passes, std::string, and a
// decoding that sums digit * 10^i from the first character instead of Horner's rule
// from the last. The fuzz targets compare the library with it.
#ifndef ORV_FUZZ_REFERENCE_MODEL_H
#define ORV_FUZZ_REFERENCE_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::fuzz {

struct ModelLine {
  std::string text;      // the whole line, before its line end
  bool present = false;  // the file has this line
  bool ended_by_lf = false;
};

// The first eight lines of FILE (the bytes the reader gets before the end of the file or a
// read error).
inline std::vector<ModelLine> model_lines(const std::string& file) {
  // 1. A call reads at most 1 MiB, and the first 0x1A ends the file.
  const std::string bounded = file.substr(0, std::size_t{1} << 20);
  std::string seen = bounded.substr(0, bounded.find('\x1a'));
  // 2. Every CR LF pair is one LF.
  std::string text;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] == '\r' && i + 1 < seen.size() && seen[i + 1] == '\n') continue;
    text += seen[i];
  }
  // 3. Lines end at LF; a last piece without LF is a line when it is not empty.
  std::vector<ModelLine> lines(8);
  std::size_t start = 0;
  for (int n = 0; n < 8 && start < text.size(); ++n) {
    const std::size_t lf = text.find('\n', start);
    ModelLine& line = lines[static_cast<std::size_t>(n)];
    line.present = true;
    if (lf == std::string::npos) {
      line.text = text.substr(start);
      start = text.size();
    } else {
      line.text = text.substr(start, lf - start);
      line.ended_by_lf = true;
      start = lf + 1;
    }
  }
  return lines;
}

// What the line store holds for LINE: its first 15 characters.
inline std::string model_store(const ModelLine& line) { return line.text.substr(0, 15); }

// The value of a stored text with character offset OFFSET: the text up to its first NUL,
// the first character the units digit, each digit the signed byte (c + offset) mod 256,
// all modulo 2^32.
inline std::int32_t model_value(const std::string& store, unsigned offset) {
  const std::string digits = store.substr(0, store.find('\0'));
  std::uint64_t value = 0;
  std::uint64_t power = 1;
  for (const char ch : digits) {
    const auto c = static_cast<unsigned char>(ch);
    long long digit = static_cast<long long>((c + offset) % 256);
    if (digit > 127) digit -= 256;
    value = (value + static_cast<std::uint64_t>(digit) * power) % (1ull << 32);
    power = (power * 10) % (1ull << 32);
  }
  const long long v = static_cast<long long>(value);
  return static_cast<std::int32_t>(v >= (1ll << 31) ? v - (1ll << 32) : v);
}

inline unsigned model_offset(unsigned base, unsigned step, int n) {
  return (base + 256u * 256u - static_cast<unsigned>(n) * step % 256u) % 256u;
}

}  // namespace orv::fuzz

#endif
