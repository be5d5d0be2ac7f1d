// Entry levels, stop levels and the level selector. Every step is one double-precision
// operation in the order written; each selection tests its comparison exactly as written,
// so a NaN operand always takes the "otherwise" branch. The export table gives each its
// gate and runs it under the default floating-point environment.
#include "gate.h"

namespace {

using orv::sig::wide;

// 0.01 in single precision, exactly 0.00999999977648258209228515625: the value that
// enters the entry and BS0/SS0 formulas.
constexpr float kPercentSingle = 0x1.47ae14p-7f;
static_assert(kPercentSingle == 0.01f);
// The double nearest 0.06: 0.059999999999999997779553950749686919152736663818359375.
constexpr double kSixHundredths = 0x1.eb851eb851eb8p-5;
static_assert(kSixHundredths == 0.06);
// The double nearest 0.1: 0.1000000000000000055511151231257827021181583404541015625.
constexpr double kTenth = 0x1.999999999999ap-4;
static_assert(kTenth == 0.1);

// r = (((p1 - p2) * p4) * 0.01f) + p2
double entry_level(float p1, float p2, float p4) {
  return (((wide(p1) - wide(p2)) * wide(p4)) * wide(kPercentSingle)) + wide(p2);
}

// X = (((p4 * p6) * 0.06) + ((p2 * p5) * 0.01f)) / p6, p6 kept as a factor and a divisor.
double bs0_distance(float p2, float p4, float p5, float p6) {
  const double a = (wide(p4) * wide(p6)) * kSixHundredths;
  const double b = (wide(p2) * wide(p5)) * wide(kPercentSingle);
  return (a + b) / wide(p6);
}

// Y = ((p4 * 0.1) + p5) * p2
double bs201_distance(float p2, float p4, float p5) {
  return ((wide(p4) * kTenth) + wide(p5)) * wide(p2);
}

}  // namespace

namespace orv::sig::formula {

double bentry(float p1, float p2, float p3, float p4) {
  const double r = entry_level(p1, p2, p4);
  return wide(p3) > r ? wide(p3) : r;
}

double sentry(float p1, float p2, float p3, float p4) {
  const double r = entry_level(p1, p2, p4);
  return wide(p3) >= r ? r : wide(p3);
}

double bs105(float p1, float p2, float p3, float p4) {
  const double g = wide(p2) * wide(p3);
  const double d = wide(p1) - wide(p4);
  return d > g ? wide(p1) - g : wide(p4);
}

double ss105(float p1, float p2, float p3, float p4) {
  const double g = wide(p2) * wide(p3);
  const double d = wide(p4) - wide(p1);
  return d > g ? wide(p1) + g : wide(p4);
}

double bs0(float p1, float p2, float p3, float p4, float p5, float p6) {
  const double d = wide(p1) - wide(p3);
  const double q = wide(p5) / wide(p6);
  if (q >= d) return wide(p3);
  return wide(p1) - bs0_distance(p2, p4, p5, p6);
}

double ss0(float p1, float p2, float p3, float p4, float p5, float p6) {
  const double d = wide(p3) - wide(p1);
  const double q = wide(p5) / wide(p6);
  if (q >= d) return wide(p3);
  return wide(p1) + bs0_distance(p2, p4, p5, p6);
}

double bs201(float p1, float p2, float p3, float p4, float p5) {
  const double d = wide(p1) - wide(p3);
  const double m = wide(p2) * wide(p5);
  if (m >= d) return wide(p3);
  return wide(p1) - bs201_distance(p2, p4, p5);
}

double ss201(float p1, float p2, float p3, float p4, float p5) {
  const double d = wide(p3) - wide(p1);
  const double m = wide(p2) * wide(p5);
  if (m >= d) return wide(p3);
  return wide(p1) + bs201_distance(p2, p4, p5);
}

// p1 when p3 >= p4 and p1 > p2; otherwise p2 when p3 > p4 or when p1 >= p2; otherwise p1.
// The two ways to p1 are tested at once: "neither p3 > p4 nor p1 >= p2" excludes the first
// way, so their union chooses exactly as the chain of tests does, a NaN failing every
// comparison in both. The comparisons are combined without short cuts, so the choice is
// one select of p1 or p2, and an array loop has no branch on the data.
double bs2(float p1, float p2, float p3, float p4) {
  const bool first = (p3 >= p4) & (p1 > p2);
  const bool last = !(p3 > p4) & !(p1 >= p2);
  return wide((first | last) ? p1 : p2);
}

}  // namespace orv::sig::formula
