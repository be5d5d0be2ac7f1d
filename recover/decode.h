// Decoding of one scrambled line into a 32-bit value, and the character offset of a line.
// Header-only and free of build settings, so that the library, the parameter tool and the
// tests share it and the tests can try any offsets.
#ifndef ORVREC32_DECODE_H
#define ORVREC32_DECODE_H

#include <cstddef>
#include <cstdint>

namespace orv::rec {

// Lines a call reads, and characters the line store holds (its NUL comes on top).
inline constexpr int kLineCount = 8;
inline constexpr std::size_t kLineCapacity = 15;

// The character offset of the line at zero-based position N: BASE - N * STEP, modulo 256
// (unsigned arithmetic wraps modulo 2^32, a multiple of 256, so the low byte is right).
constexpr std::uint8_t line_offset(std::uint8_t base, std::uint8_t step, int n) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(base) - static_cast<unsigned>(n) * step) &
                                   0xFFu);
}

// The digit a character stands for: its byte plus the offset, modulo 256, read as a signed
// 8-bit number. 0 to 9 in a well-formed file; anything else enters the value all the same.
constexpr int digit_of(unsigned char c, std::uint8_t offset) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(c + offset));
}

// The value of TEXT[0..LENGTH), or of its part before the first NUL: the first character
// is the units digit. value = value * 10 + digit from the last character to the first,
// in unsigned arithmetic, which wraps modulo 2^32 exactly as the two's-complement rule
// asks; the conversion back to int32_t is modular too (C++20), so nothing is undefined.
constexpr std::int32_t decode_line(const char* text, std::size_t length, std::uint8_t offset) {
  std::size_t end = 0;
  while (end < length && text[end] != '\0') ++end;
  std::uint32_t value = 0;
  for (std::size_t i = end; i-- > 0;) {
    value = value * 10u +
            static_cast<std::uint32_t>(digit_of(static_cast<unsigned char>(text[i]), offset));
  }
  return static_cast<std::int32_t>(value);
}

// The result of a line: its decoded value less its subtrahend, wrapping modulo 2^32.
constexpr std::int32_t subtract_wrapping(std::int32_t value, std::int32_t subtrahend) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) -
                                   static_cast<std::uint32_t>(subtrahend));
}

}  // namespace orv::rec

#endif
