// Bit-exact comparison of floating results for the ORVSIG32 tests: two doubles agree only
// when their 64 bits agree, so +0 and -0 differ and a NaN matches only the same NaN.
#ifndef ORVSIG32_TEST_BITS_H
#define ORVSIG32_TEST_BITS_H

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "orvsig32_settings.h"

namespace orv::sig::test {

inline std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }
inline std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }

// The quiet NaN that every NaN floating result of the library is.
inline const double kNaN = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});
inline constexpr float kInfF = std::numeric_limits<float>::infinity();
inline constexpr float kMaxF = std::numeric_limits<float>::max();          // 0x1.fffffep+127
inline constexpr float kTinyF = std::numeric_limits<float>::denorm_min();  // 0x1p-149
inline const float kNaNF = std::bit_cast<float>(std::uint32_t{0x7FC00000});

// The library's caller code and its single-precision neighbours.
inline float code() { return kCallerCode; }
inline float code_up() { return std::nextafter(kCallerCode, kInfF); }
inline float code_down() { return std::nextafter(kCallerCode, -kInfF); }

inline std::string describe(double x) {
  char text[96];
  std::snprintf(text, sizeof text, "%a (bits %016llx)", x,
                static_cast<unsigned long long>(bits_of(x)));
  return text;
}

inline ::testing::AssertionResult SameBits(const char* expected_text, const char* actual_text,
                                           double expected, double actual) {
  if (bits_of(expected) == bits_of(actual)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual_text << " is " << describe(actual) << ", expected "
                                       << expected_text << " = " << describe(expected);
}

}  // namespace orv::sig::test

#define EXPECT_SAME_BITS(expected, actual) \
  EXPECT_PRED_FORMAT2(::orv::sig::test::SameBits, expected, actual)

#endif
