// Spread and ratio measures. Every step is one double-precision operation in the order
// written; only ORVRATED rounds an intermediate (the span) to single precision. Each
// floating export passes the gate and then runs its formula under the default
// floating-point environment; ORVMRO_D is integer arithmetic alone.
#include <cstdint>

#include "gate.h"
#include "orvsig32.h"

namespace {

using orv::fp::in_default_environment;
using orv::sig::floating_result;
using orv::sig::wide;

// 0.5 and 100, held as singles and exact in double precision too.
constexpr double kHalf = 0x1p-1;       // 0.5
constexpr double kHundred = 0x1.9p+6;  // 100
static_assert(kHalf == 0.5f && kHundred == 100.0f);

// Wrapping 32-bit two's-complement arithmetic without signed overflow.
std::int32_t wrap(std::uint32_t x) { return static_cast<std::int32_t>(x); }
std::uint32_t bits(std::int32_t x) { return static_cast<std::uint32_t>(x); }

double sumof(float p1, float p2) { return floating_result(wide(p1) + wide(p2)); }

double diff(float p1, float p2) { return floating_result(wide(p1) - wide(p2)); }

double mibad(float p1, float p2, float p3, float p4, float p5) {
  const double s = wide(p1) + wide(p2);
  const double m = s * kHalf;  // exact: halving
  const double mirrored = wide(p5) >= m ? p3 : p4;
  return floating_result((m + m) - mirrored);  // m + m is exact and gives back s
}

double orvrated(float p1, float p2, float p3) {
  const double d = wide(static_cast<float>(wide(p1) - wide(p2)));  // span, single precision
  if (d == 0.0) return 0.0;
  const double e = wide(p1) - wide(p3);
  const double q = e / d;
  const double r = q * kHundred;
  return floating_result(kHundred - r);
}

double orvvtd(std::int32_t p1, float p2, float p3, float p4, float p5) {
  const double s = wide(p3) + wide(p4);
  const double t = s * wide(p2);
  const double q = t / static_cast<double>(p1);  // exact: every int32 is a double
  return floating_result(wide(p5) - q);
}

}  // namespace

extern "C" {

double ORVSIG32_CALL SUMOF(float p1, float p2, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("SUMOF");
  return in_default_environment<sumof>(p1, p2);
}

double ORVSIG32_CALL DIFF(float p1, float p2, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("DIFF");
  return in_default_environment<diff>(p1, p2);
}

double ORVSIG32_CALL MIBAD(float p1, float p2, float p3, float p4, float p5, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("MIBAD");
  return in_default_environment<mibad>(p1, p2, p3, p4, p5);
}

// Integers only: no floating-point operation, so nothing of the environment matters.
std::int32_t ORVSIG32_CALL ORVMRO_D(std::int32_t p1, std::int32_t p2, std::int32_t p3,
                                    std::int32_t p4, std::int32_t p5, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal_int("ORVMRO_D");
  if (p1 < p3) return -1;
  if (p1 <= 0) return -1;
  return wrap(bits(p2) - bits(p5) + bits(p4) - 1u);
}

double ORVSIG32_CALL ORVRATED(float p1, float p2, float p3, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("ORVRATED");
  return in_default_environment<orvrated>(p1, p2, p3);
}

double ORVSIG32_CALL ORVVTD(std::int32_t p1, float p2, float p3, float p4, float p5,
                            std::int32_t /*p6: never read*/, std::int32_t /*p7: never read*/,
                            float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal("ORVVTD");
  return in_default_environment<orvvtd>(p1, p2, p3, p4, p5);
}

}  // extern "C"
