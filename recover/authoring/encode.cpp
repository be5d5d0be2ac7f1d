#include "encode.h"

namespace orv::rec {
namespace {

constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;
constexpr std::uint64_t kLargestLine = 999'999'999'999'999;  // 15 digits

// Writes the digits of NUMBER, least significant first; false when a byte is bad.
bool try_digits(std::uint64_t number, std::uint8_t offset, EncodedLine& line) {
  line.length = 0;
  do {
    const unsigned char byte = scrambled_digit(static_cast<int>(number % 10), offset);
    if (!byte_is_writable(byte)) return false;
    line.text[line.length++] = static_cast<char>(byte);
    number /= 10;
  } while (number != 0);
  return true;
}

}  // namespace

EncodedLine encode_line(std::uint32_t stored, std::uint8_t offset) {
  EncodedLine line;
  for (std::uint64_t number = stored; number <= kLargestLine; number += kTwoTo32) {
    if (try_digits(number, offset, line)) {
      line.ok = true;
      return line;
    }
  }
  line.length = 0;  // not the empty line, which decodes to zero too: no tool writes one
  return line;
}

std::string scramble_digits(std::string_view digits, std::uint8_t offset) {
  std::string line;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    line += static_cast<char>(scrambled_digit(*it - '0', offset));
  }
  return line;
}

}  // namespace orv::rec
