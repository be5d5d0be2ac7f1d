// Spread and ratio measures. Every step is one double-precision operation in the order
// written; only ORVRATED rounds an intermediate (the span) to single precision.
#include <cstdint>

#include "gate.h"
#include "orvsig32.h"

namespace {

using orv::sig::floating_result;
using orv::sig::wide;

constexpr float kHalf = 0.5f;      // exact in either precision
constexpr float kHundred = 100.0f;  // exact in either precision

// Wrapping 32-bit two's-complement arithmetic without signed overflow.
std::int32_t wrap(std::uint32_t x) { return static_cast<std::int32_t>(x); }
std::uint32_t bits(std::int32_t x) { return static_cast<std::uint32_t>(x); }

}  // namespace

extern "C" {

double ORVSIG32_CALL SUMOF(float p1, float p2, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("SUMOF");
  return floating_result(wide(p1) + wide(p2));
}

double ORVSIG32_CALL DIFF(float p1, float p2, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("DIFF");
  return floating_result(wide(p1) - wide(p2));
}

double ORVSIG32_CALL MIBAD(float p1, float p2, float p3, float p4, float p5, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("MIBAD");
  const double s = wide(p1) + wide(p2);
  const double m = s * wide(kHalf);  // exact: halving
  const double mirrored = wide(p5) >= m ? p3 : p4;
  return floating_result((m + m) - mirrored);  // m + m is exact and gives back s
}

std::int32_t ORVSIG32_CALL ORVMRO_D(std::int32_t p1, std::int32_t p2, std::int32_t p3,
                                    std::int32_t p4, std::int32_t p5, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal_int("ORVMRO_D");
  if (p1 < p3) return -1;
  if (p1 <= 0) return -1;
  return wrap(bits(p2) - bits(p5) + bits(p4) - 1u);
}

double ORVSIG32_CALL ORVRATED(float p1, float p2, float p3, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("ORVRATED");
  const double d = wide(static_cast<float>(wide(p1) - wide(p2)));  // span, single precision
  if (d == 0.0) return 0.0;
  const double e = wide(p1) - wide(p3);
  const double q = e / d;
  const double r = q * wide(kHundred);
  return floating_result(wide(kHundred) - r);
}

double ORVSIG32_CALL ORVVTD(std::int32_t p1, float p2, float p3, float p4, float p5,
                            std::int32_t /*p6: never read*/, std::int32_t /*p7: never read*/,
                            float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("ORVVTD");
  const double s = wide(p3) + wide(p4);
  const double t = s * wide(p2);
  const double q = t / static_cast<double>(p1);  // exact: every int32 is a double
  return floating_result(wide(p5) - q);
}

}  // extern "C"
