// Encoding of a 32-bit value as a scrambled line: the inverse of the library's decode_line,
// for the parameter tool, and for the tests and the benchmark that write files. The library
// itself only decodes.
#ifndef ORVREC32_AUTHORING_ENCODE_H
#define ORVREC32_AUTHORING_ENCODE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decode.h"

namespace orv::rec {

// Whether a line can carry BYTE: LF and CR end a line, 0x1A ends the file and NUL ends
// the decoded text.
constexpr bool byte_is_writable(unsigned char byte) {
  return byte != 0x0A && byte != 0x0D && byte != 0x1A && byte != 0x00;
}

// The byte that stands for DIGIT (0 to 9) on a line with OFFSET.
constexpr unsigned char scrambled_digit(int digit, std::uint8_t offset) {
  return static_cast<unsigned char>(static_cast<unsigned>(digit) - offset);
}

// The value a line must decode to for its result to be RESULT once SUBTRAHEND is taken
// off: RESULT + SUBTRAHEND modulo 2^32, the inverse of subtract_wrapping.
constexpr std::uint32_t stored_value(std::int32_t result, std::int32_t subtrahend) {
  return static_cast<std::uint32_t>(result) + static_cast<std::uint32_t>(subtrahend);
}

struct EncodedLine {
  bool ok = false;  // false: no form of at most 15 digits avoids the bad bytes
  std::size_t length = 0;
  char text[kLineCapacity] = {};
};

// A line that decodes to STORED at OFFSET. Decoding wraps modulo 2^32, so any digit
// string whose number is congruent to STORED modulo 2^32 decodes to it: first the
// digits of the 32-bit pattern read as unsigned (up to 10 digits, so negative values
// too), and when one of those digits would be a byte a line cannot carry, the smallest
// pattern + k * 2^32 whose digits all can, within 15 digits. Never the empty line: it
// decodes to 0 too, but a file's empty line is always a hand edit, and said to be one.
EncodedLine encode_line(std::uint32_t stored, std::uint8_t offset);

// The line at OFFSET that holds DIGITS, decimal digits written the usual way round (most
// significant first): the same digits least significant first, each the byte
// scrambled_digit gives. They are written as they are, however many and whether or not a
// line can carry their bytes: for lines of the caller's own choosing, where encode_line
// picks the line for a value.
std::string scramble_digits(std::string_view digits, std::uint8_t offset);

}  // namespace orv::rec

#endif
