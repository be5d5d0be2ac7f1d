// Decoding and encoding of scrambled lines, with offsets chosen for the case rather than
// the build's settings.
#include "decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "encode.h"

namespace {

using orv::rec::decode_line;
using orv::rec::line_offset;
using orv::rec::scramble_digits;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::int32_t decode(const std::string& text, std::uint8_t offset) {
  return decode_line(text.data(), text.size(), offset);
}

TEST(LineOffset, FallsByTheStepModulo256) {
  struct Case {
    int base, step, n, offset;
  };
  const Case cases[] = {
      {191, 3, 0, 191}, {191, 3, 7, 170}, {5, 3, 7, 240},
      {0, 255, 1, 1},   {255, 255, 7, 6}, {0, 0, 7, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        line_offset(static_cast<std::uint8_t>(c.base), static_cast<std::uint8_t>(c.step), c.n),
        c.offset)
        << c.base << " " << c.step << " " << c.n;
  }
}

TEST(Decode, Table) {
  struct Case {
    const char* name;
    std::string text;
    std::uint8_t offset;
    std::int32_t value;
  };
  const Case cases[] = {
      {"empty", "", 77, 0},
      {"4, 2, 7 in the file is 724", scramble_digits("724", 191), 191, 724},
      {"offset 0", scramble_digits("9187", 0), 0, 9187},  // there the digit 0 would be a NUL
      {"2^31 - 1", scramble_digits("2147483647", 170), 170, kMax},
      {"2^31 wraps to the most negative", scramble_digits("2147483648", 12), 12, kMin},
      {"2^32 wraps to 0", scramble_digits("4294967296", 200), 200, 0},
      {"2^32 - 1 is -1", scramble_digits("4294967295", 3), 3, -1},
      {"15 nines wrap", scramble_digits("999999999999999", 90), 90, -1530494977},
      {"leading zeros at the end of the line", scramble_digits("000123", 50), 50, 123},
      // Bytes that are not scrambled digits enter as signed 8-bit values.
      {"byte + offset 11", std::string(1, '\x0B'), 0, 11},
      {"byte + offset 255 is -1", std::string(1, '\xFF'), 0, -1},
      {"-1 as units, 1 as tens", std::string("\xFF\x01", 2), 0, 9},
      {"byte + offset 200 is -56", std::string(1, static_cast<char>(100)), 100, -56},
      {"byte + offset wraps past 255", std::string(1, static_cast<char>(250)), 10, 4},
      {"a NUL ends the text",
       scramble_digits("5", 9) + std::string(1, '\0') + scramble_digits("7", 9), 9, 5},
      {"a NUL first reads as empty", std::string(1, '\0') + scramble_digits("7", 9), 9, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.text, c.offset), c.value) << c.name;
  }
}

TEST(Decode, SubtractionWraps) {
  EXPECT_EQ(orv::rec::subtract_wrapping(kMin, 1), kMax);
  EXPECT_EQ(orv::rec::subtract_wrapping(kMin + 5, 999999), kMax - 999993);
  EXPECT_EQ(orv::rec::subtract_wrapping(0, 281981), -281981);
}

// Every encoded line decodes back, carries only bytes a line can hold and fits the store.
TEST(Encode, RoundTripsOnEveryOffset) {
  const std::uint32_t values[] = {0u,          1u,          9u,          10u,
                                  123456u,     2147483647u, 2147483648u, 4294967295u,
                                  1000000000u, 3000000003u, 303030303u,  4000000000u};
  for (int offset = 0; offset < 256; ++offset) {
    for (std::uint32_t v : values) {
      const auto o = static_cast<std::uint8_t>(offset);
      const orv::rec::EncodedLine line = orv::rec::encode_line(v, o);
      ASSERT_TRUE(line.ok) << "offset " << offset << " value " << v;
      ASSERT_LE(line.length, orv::rec::kLineCapacity);
      for (std::size_t i = 0; i < line.length; ++i) {
        ASSERT_TRUE(orv::rec::byte_is_writable(static_cast<unsigned char>(line.text[i])))
            << "offset " << offset << " value " << v;
      }
      EXPECT_EQ(static_cast<std::uint32_t>(decode_line(line.text, line.length, o)), v)
          << "offset " << offset;
    }
  }
}

// The bytes themselves, so that decoding is not only checked against the encoder: least
// significant digit first, each digit less the offset modulo 256 (4 - 191 is 0x45, and
// 9 - 10 wraps to 0xFF); leading zeros are kept.
TEST(Encode, ScrambledDigitsAreTheDigitsLessTheOffset) {
  EXPECT_EQ(scramble_digits("724", 191), "\x45\x43\x48");
  EXPECT_EQ(scramble_digits("0019", 10), "\xFF\xF7\xF6\xF6");
}

TEST(Encode, PlainDigitsWhereTheyCanBeCarried) {
  const orv::rec::EncodedLine line = orv::rec::encode_line(724, 191);
  EXPECT_EQ(std::string(line.text, line.length), scramble_digits("724", 191));
}

TEST(Encode, AvoidsADigitThatWouldBeALineEnd) {
  // At offset 246 the digit 0 is the byte LF and 3 is CR: 10 and 30 need another form.
  for (std::uint32_t v : {10u, 30u, 3u, 0u}) {
    const orv::rec::EncodedLine line = orv::rec::encode_line(v, 246);
    ASSERT_TRUE(line.ok) << v;
    EXPECT_EQ(std::string(line.text, line.length).find_first_of("\n\r"), std::string::npos);
    EXPECT_EQ(static_cast<std::uint32_t>(decode_line(line.text, line.length, 246)), v);
  }
}

}  // namespace
