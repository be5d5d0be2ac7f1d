// Band signals: +1 when p1 lies in the band around p2 and the further conditions hold,
// -1 otherwise, 0 when the caller code is refused. Each export passes the gate and then
// runs its test under the default floating-point environment.
#include "band.h"
#include "gate.h"
#include "orvsig32.h"

namespace {

using orv::fp::in_default_environment;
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
double ratio_fraction(float p6, float p4) {
  return wide(static_cast<float>(wide(p6) / wide(p4)));
}

std::int32_t sig101(float p1, float p2, float p3) {
  return answer(in_band(wide(p1), wide(p2), percent_fraction(p3)));
}

std::int32_t sig102(float p1, float p2, float p3, float p4, float p5, float p6) {
  return answer(in_band(wide(p1), wide(p2), percent_fraction(p6)) && p4 >= p5 && p2 >= p3);
}

std::int32_t sig103(float p1, float p2, float p3, float p4, float p5, float p6) {
  return answer(in_band(wide(p1), wide(p2), percent_fraction(p6)) && p4 <= p5 && p2 >= p3);
}

std::int32_t sig301(float p1, float p2, float p3, float p4, float p5, float p6) {
  return answer(in_band(wide(p1), wide(p2), ratio_fraction(p6, p4)) && p4 >= p5 && p2 >= p3);
}

std::int32_t sig302(float p1, float p2, float p3, float p4, float p5, float p6) {
  return answer(in_band(wide(p1), wide(p2), ratio_fraction(p6, p4)) && p4 <= p5 && p2 >= p3);
}

}  // namespace

extern "C" {

std::int32_t ORVSIG32_CALL SIG101(float p1, float p2, float p3, float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal_int("SIG101");
  return in_default_environment<sig101>(p1, p2, p3);
}

std::int32_t ORVSIG32_CALL SIG102(float p1, float p2, float p3, float p4, float p5, float p6,
                                  float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal_int("SIG102");
  return in_default_environment<sig102>(p1, p2, p3, p4, p5, p6);
}

std::int32_t ORVSIG32_CALL SIG103(float p1, float p2, float p3, float p4, float p5, float p6,
                                  float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal_int("SIG103");
  return in_default_environment<sig103>(p1, p2, p3, p4, p5, p6);
}

std::int32_t ORVSIG32_CALL SIG301(float p1, float p2, float p3, float p4, float p5, float p6,
                                  float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal_int("SIG301");
  return in_default_environment<sig301>(p1, p2, p3, p4, p5, p6);
}

std::int32_t ORVSIG32_CALL SIG302(float p1, float p2, float p3, float p4, float p5, float p6,
                                  float code) {
  if (!orv::sig::caller_ok(code)) return orv::sig::refusal_int("SIG302");
  return in_default_environment<sig302>(p1, p2, p3, p4, p5, p6);
}

}  // extern "C"
