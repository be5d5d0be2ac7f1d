// Spread and ratio measures: SUMOF, DIFF, MIBAD and ORVRATED from one table of exact
// results; ORVMRO_D (integers) and ORVVTD (an integer divisor, two unread slots) from
// tables of their own.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "bits.h"
#include "call.h"
#include "orvsig32.h"

namespace orv::sig::test {
namespace {

using MeasureCase = ExportCase<FloatingCall, double>;

const MeasureCase kMeasureCases[] = {
    {"SUMOF", "2^24 + 1, kept in double", &floating<&SUMOF>, {16777216.0f, 1.0f}, 16777217.0},
    {"SUMOF",
     "twice the largest single, finite",
     &floating<&SUMOF>,
     {0x1.fffffep+127f, 0x1.fffffep+127f},
     0x1.fffffep+128},
    {"SUMOF", "the singles' exact sum", &floating<&SUMOF>, {0.1f, 0.2f}, 0x1.3333338p-2},
    {"SUMOF", "-0", &floating<&SUMOF>, {-0.0f, -0.0f}, -0.0},
    {"SUMOF", "+0", &floating<&SUMOF>, {-0.0f, 0.0f}, 0.0},
    {"SUMOF", "NaN", &floating<&SUMOF>, {kInfF, -kInfF}, kNaN},
    {"SUMOF",
     "a negative NaN with a payload leaves as the one NaN",
     &floating<&SUMOF>,
     {std::bit_cast<float>(std::uint32_t{0xFFC00001}), 1.0f},
     kNaN},
    {"DIFF", "2^24 + 1", &floating<&DIFF>, {16777216.0f, -1.0f}, 16777217.0},
    {"DIFF", "equal values: +0", &floating<&DIFF>, {5.0f, 5.0f}, 0.0},
    {"DIFF", "-0", &floating<&DIFF>, {-0.0f, 0.0f}, -0.0},
    {"DIFF", "+0", &floating<&DIFF>, {-0.0f, -0.0f}, 0.0},
    {"DIFF", "not a single", &floating<&DIFF>, {1.0f, 0x1p-30f}, 0x1.fffffff8p-1},
    {"DIFF", "NaN", &floating<&DIFF>, {kInfF, kInfF}, kNaN},
    {"MIBAD",
     "p5 on the midpoint: mirror p3",
     &floating<&MIBAD>,
     {10.0f, 20.0f, 12.0f, 4.0f, 15.0f},
     18.0},
    {"MIBAD", "mirror p3", &floating<&MIBAD>, {10.0f, 20.0f, 12.0f, 4.0f, 16.0f}, 18.0},
    {"MIBAD", "mirror p4", &floating<&MIBAD>, {10.0f, 20.0f, 12.0f, 4.0f, 14.0f}, 26.0},
    {"MIBAD",
     "the single below the midpoint: mirror p4",
     &floating<&MIBAD>,
     {10.0f, 20.0f, 12.0f, 4.0f, 0x1.dffffep+3f},
     26.0},
    {"MIBAD",
     "midpoint 2^23 + 0.5: p5 = 2^23 mirrors p4",
     &floating<&MIBAD>,
     {16777216.0f, 1.0f, 0.0f, 1.0f, 8388608.0f},
     16777216.0},
    {"MIBAD",
     "p5 = 2^23 + 1 mirrors p3, s exact",
     &floating<&MIBAD>,
     {16777216.0f, 1.0f, 0.0f, 1.0f, 8388609.0f},
     16777217.0},
    {"MIBAD",
     "s beyond single range",
     &floating<&MIBAD>,
     {0x1.fffffep+127f, 0x1.fffffep+127f, 0.0f, 1.0f, 0.0f},
     0x1.fffffep+128},
    {"MIBAD", "-0 >= +0: mirror p3", &floating<&MIBAD>, {1.0f, -1.0f, 5.0f, 7.0f, -0.0f}, -5.0},
    {"MIBAD", "(-0 + -0) - +0 = -0", &floating<&MIBAD>, {-0.0f, -0.0f, 0.0f, 7.0f, 1.0f}, -0.0},
    {"MIBAD", "NaN selector: mirror p4", &floating<&MIBAD>, {1.0f, 2.0f, 3.0f, 4.0f, kNaNF}, -1.0},
    {"MIBAD",
     "the NaN p3 is not mirrored",
     &floating<&MIBAD>,
     {1.0f, 2.0f, kNaNF, 4.0f, 0.0f},
     -1.0},
    {"MIBAD", "NaN midpoint", &floating<&MIBAD>, {kInfF, -kInfF, 3.0f, 4.0f, 0.0f}, kNaN},
    {"ORVRATED", "40", &floating<&ORVRATED>, {10.0f, 5.0f, 7.0f}, 40.0},
    {"ORVRATED", "100", &floating<&ORVRATED>, {10.0f, 5.0f, 10.0f}, 100.0},
    {"ORVRATED", "+0", &floating<&ORVRATED>, {10.0f, 5.0f, 5.0f}, 0.0},
    {"ORVRATED", "150", &floating<&ORVRATED>, {10.0f, 5.0f, 12.5f}, 150.0},
    {"ORVRATED", "-50", &floating<&ORVRATED>, {10.0f, 5.0f, 2.5f}, -50.0},
    {"ORVRATED",
     "100 - ((10 - 6) / 7) * 100, not 100 * (6 - 3) / 7",
     &floating<&ORVRATED>,
     {10.0f, 3.0f, 6.0f},
     0x1.56db6db6db6dcp+5},
    {"ORVRATED", "zero span: +0", &floating<&ORVRATED>, {10.0f, 10.0f, 7.0f}, 0.0},
    {"ORVRATED", "a span of -0 is zero too: +0", &floating<&ORVRATED>, {-0.0f, 0.0f, 7.0f}, 0.0},
    {"ORVRATED", "zero span wins over a NaN p3", &floating<&ORVRATED>, {3.0f, 3.0f, kNaNF}, 0.0},
    {"ORVRATED",
     "1e8 - 1 rounds to 1e8 in single, p1 - p3 does not",
     &floating<&ORVRATED>,
     {1e8f, 1.0f, 1.0f},
     0x1.0c6f7a4p-20},
    {"ORVRATED",
     "the span rounds to single inf: 100",
     &floating<&ORVRATED>,
     {0x1.fffffep+127f, -0x1.fffffep+127f, 0.0f},
     100.0},
    {"ORVRATED",
     "100",
     &floating<&ORVRATED>,
     {0x1.fffffep+127f, -0x1.fffffep+127f, 0x1.fffffep+127f},
     100.0},
    {"ORVRATED",
     "the smallest spans are exact",
     &floating<&ORVRATED>,
     {0x1p-149f, -0x1p-149f, 0.0f},
     50.0},
    {"ORVRATED", "inf", &floating<&ORVRATED>, {1.0f, 0.0f, kInfF}, kInf},
    {"ORVRATED", "inf / inf", &floating<&ORVRATED>, {kInfF, 0.0f, 5.0f}, kNaN},
    {"ORVRATED", "NaN span is not zero", &floating<&ORVRATED>, {kInfF, kInfF, 5.0f}, kNaN},
    {"ORVRATED", "NaN", &floating<&ORVRATED>, {10.0f, kNaNF, 5.0f}, kNaN},
};

TEST(Measures, Table) {
  for (const MeasureCase& c : kMeasureCases) {
    SCOPED_TRACE(::testing::Message() << c.export_name << ": " << c.what);
    EXPECT_SAME_BITS(c.expected, c.call(c.args, code()));
  }
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Measures, OrvmroD) {
  const struct {
    std::int32_t p1, p2, p3, p4, p5, expected;
    const char* what;
  } rows[] = {
      {5, 100, 3, 7, 20, 86, "p2 - p5 + p4 - 1"},
      {5, 100, 5, 7, 20, 86, "p1 = p3 passes"},
      {3, 100, 5, 7, 20, -1, "p1 < p3"},
      {0, 100, -3, 7, 20, -1, "p1 = 0"},
      {-1, 100, -5, 7, 20, -1, "p1 < 0"},
      {kMin, 0, kMin, 0, 0, -1, "p1 = p3 but p1 <= 0"},
      {1, kMax, 0, 2, 0, kMin, "the sum wraps"},
      {1, kMin, 0, 0, 1, kMax - 1, "p2 - p5 wraps, then - 1"},
      {kMax, 0, kMin, kMin, 1, kMax - 1, "+ p4 wraps"},
      {1, 10001, 1, 0, 0, 10000, "a computed 10000, the refusal's value"},
      {1, 0, 1, 0, 0, -1, "a computed -1"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.expected, ORVMRO_D(r.p1, r.p2, r.p3, r.p4, r.p5, code()));
  }
}

TEST(Measures, Orvvtd) {
  const struct {
    std::int32_t p1;
    float p2, p3, p4, p5;
    double expected;
    const char* what;
  } rows[] = {
      {4, 2.0f, 10.0f, 6.0f, 20.0f, 12.0, "p5 - ((p3 + p4) * p2) / p1"},
      {-4, 2.0f, 10.0f, 6.0f, 20.0f, 28.0, "a negative divisor"},
      {0, 2.0f, 10.0f, 6.0f, 20.0f, -kInf, "positive t over zero"},
      {0, 2.0f, -10.0f, -6.0f, 20.0f, kInf, "negative t over zero"},
      {0, 0.0f, 10.0f, 6.0f, 20.0f, kNaN, "0 / 0"},
      {3, 1.0f, 1.0f, 0.0f, 0.0f, -0x1.5555555555555p-2, "never rounded to single"},
      {kMax, 1.0f, 0x1p+30f, 0x1p+30f, 0.0f, -0x1.00000002p+0, "2^31 / (2^31 - 1)"},
      {kMin, 0x1p+31f, 1.0f, 0.0f, 0.0f, 1.0, "the divisor -2^31, exact"},
      {1, 1.0f, 1.0f, -1.0f, -0.0f, -0.0, "-0 - (+0 / 1) = -0"},
      {-1, 1.0f, 1.0f, -1.0f, 0.0f, 0.0, "+0 - (+0 / -1) = +0"},
      {1, kInfF, 0.0f, 0.0f, 5.0f, kNaN, "0 * inf"},
  };
  // p6 and p7 are never read: any 32 bits give the same result.
  const std::int32_t unread[][2] = {{0, 0}, {-1, -1}, {kMax, kMin}, {0x7FC00000, 12345}};
  for (const auto& r : rows) {
    for (const auto& u : unread) {
      SCOPED_TRACE(::testing::Message() << r.what << ", p6 = " << u[0] << ", p7 = " << u[1]);
      EXPECT_SAME_BITS(r.expected, ORVVTD(r.p1, r.p2, r.p3, r.p4, r.p5, u[0], u[1], code()));
    }
  }
}

TEST(Measures, Refusals) {
  for (const float caller : {code_up(), code_down(), 0.0f, -0.0f, kNaNF, -kInfF}) {
    SCOPED_TRACE(::testing::Message() << "caller code " << caller);
    EXPECT_SAME_BITS(0.0, SUMOF(16777216.0f, 1.0f, caller));
    EXPECT_SAME_BITS(0.0, DIFF(-0.0f, 0.0f, caller));
    EXPECT_SAME_BITS(0.0, MIBAD(10.0f, 20.0f, 12.0f, 4.0f, 15.0f, caller));
    EXPECT_SAME_BITS(1000000.0, ORVRATED(10.0f, 5.0f, 7.0f, caller));
    EXPECT_SAME_BITS(0.0, ORVVTD(0, 2.0f, 10.0f, 6.0f, 20.0f, 0, 0, caller));
    EXPECT_EQ(10000, ORVMRO_D(5, 100, 3, 7, 20, caller));
  }
}

// A refused call leaves nothing behind: the same call with the right code then computes.
TEST(Measures, NothingRemembered) {
  EXPECT_SAME_BITS(1000000.0, ORVRATED(10.0f, 5.0f, 7.0f, code_up()));
  EXPECT_SAME_BITS(40.0, ORVRATED(10.0f, 5.0f, 7.0f, code()));
  EXPECT_EQ(10000, ORVMRO_D(5, 100, 3, 7, 20, code_down()));
  EXPECT_EQ(86, ORVMRO_D(5, 100, 3, 7, 20, code()));
}

TEST(Measures, Wep) {
  for (const std::int32_t p1 : {0, -1, 1, kMax, kMin}) EXPECT_EQ(1, WEP(p1));
}

}  // namespace
}  // namespace orv::sig::test
