// Spread and ratio measures. Every step is one double-precision operation in the order
// written; only ORVRATED rounds an intermediate (the span) to single precision. The
// export table gives each its gate and runs the floating ones under the default
// floating-point environment; ORVMRO_D is integer arithmetic alone.
#include <cstdint>

#include "gate.h"

namespace {

using orv::sig::wide;

// 0.5 and 100, held as singles and exact in double precision too.
constexpr double kHalf = 0x1p-1;       // 0.5
constexpr double kHundred = 0x1.9p+6;  // 100
static_assert(kHalf == 0.5f && kHundred == 100.0f);

// Wrapping 32-bit two's-complement arithmetic without signed overflow.
std::int32_t wrap(std::uint32_t x) { return static_cast<std::int32_t>(x); }
std::uint32_t bits(std::int32_t x) { return static_cast<std::uint32_t>(x); }

}  // namespace

namespace orv::sig::formula {

double sumof(float p1, float p2) { return wide(p1) + wide(p2); }

double diff(float p1, float p2) { return wide(p1) - wide(p2); }

double mibad(float p1, float p2, float p3, float p4, float p5) {
  const double s = wide(p1) + wide(p2);
  const double m = s * kHalf;  // exact: halving
  const double mirrored = wide(p5) >= m ? p3 : p4;
  return (m + m) - mirrored;  // m + m is exact and gives back s
}

// A zero span gives +0. It is chosen in the factors, h - q * h with q and h zero (+0 - +0),
// not in the result: a choice after the division would sit between the arithmetic and the
// export's NaN rule, and vector loops then pay for both masks on every element.
// The span is zero exactly when its square is: a single's square is never below 2^-298, a
// normal double, and a NaN's is a NaN. Tested on the square, a double, the compiler cannot
// make the test a comparison of singles, whose mask a vector loop would have to widen to
// the doubles' lanes that the choice is made in (in WebAssembly, several instructions a
// lane: 20 % of the loop).
double orvrated(float p1, float p2, float p3) {
  const double d = wide(static_cast<float>(wide(p1) - wide(p2)));  // span, single precision
  const bool zero_span = d * d == 0.0;
  const double e = wide(p1) - wide(p3);
  const double q = zero_span ? 0.0 : e / d;
  const double h = zero_span ? 0.0 : kHundred;
  const double r = q * h;
  return h - r;
}

double orvvtd(std::int32_t p1, float p2, float p3, float p4, float p5) {
  const double s = wide(p3) + wide(p4);
  const double t = s * wide(p2);
  const double q = t / static_cast<double>(p1);  // exact: every int32 is a double
  return wide(p5) - q;
}

std::int32_t orvmro_d(std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4,
                      std::int32_t p5) {
  if (p1 < p3) return -1;
  if (p1 <= 0) return -1;
  return wrap(bits(p2) - bits(p5) + bits(p4) - 1u);
}

}  // namespace orv::sig::formula
