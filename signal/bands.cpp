// Band signals: +1 when p1 lies in the band around p2 and the further conditions hold,
// -1 otherwise. The export table gives each its gate (0 when the caller code is refused)
// and runs it under the default floating-point environment.
#include "band.h"
#include "gate.h"

namespace {

using orv::sig::in_band;
using orv::sig::kPercent;
using orv::sig::wide;

constexpr std::int32_t kYes = 1;
constexpr std::int32_t kNo = -1;

std::int32_t answer(bool holds) { return holds ? kYes : kNo; }

// f = percent * 0.01 in double precision, never rounded to single precision; a product,
// not percent / 100, which differs in the last place for many percentages (41 among them).
double percent_fraction(float percent) { return wide(percent) * kPercent; }

// f = p6 / p4 divided in double precision and rounded once to single precision, which is
// the correctly rounded single-precision quotient.
double ratio_fraction(float p6, float p4) { return wide(static_cast<float>(wide(p6) / wide(p4))); }

}  // namespace

namespace orv::sig::formula {

std::int32_t sig101(float p1, float p2, float p3) {
  return answer(in_band(wide(p1), wide(p2), percent_fraction(p3)));
}

// The tests of the two-condition signals are combined without short cuts (&, not &&): the
// same answer, NaN failing every comparison either way, and an array loop then computes
// every element's tests at once instead of reading p3, p4 and p5 only where the band holds,
// one lane at a time.
std::int32_t sig102(float p1, float p2, float p3, float p4, float p5, float p6) {
  return answer(in_band(wide(p1), wide(p2), percent_fraction(p6)) & (p4 >= p5) & (p2 >= p3));
}

std::int32_t sig103(float p1, float p2, float p3, float p4, float p5, float p6) {
  return answer(in_band(wide(p1), wide(p2), percent_fraction(p6)) & (p4 <= p5) & (p2 >= p3));
}

std::int32_t sig301(float p1, float p2, float p3, float p4, float p5, float p6) {
  return answer(in_band(wide(p1), wide(p2), ratio_fraction(p6, p4)) & (p4 >= p5) & (p2 >= p3));
}

std::int32_t sig302(float p1, float p2, float p3, float p4, float p5, float p6) {
  return answer(in_band(wide(p1), wide(p2), ratio_fraction(p6, p4)) & (p4 <= p5) & (p2 >= p3));
}

}  // namespace orv::sig::formula
