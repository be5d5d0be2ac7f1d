// The band test shared by the five band signals.
#ifndef ORVSIG32_BAND_H
#define ORVSIG32_BAND_H

namespace orv::sig {

// Is p1 within the band of fraction f around p2, both ends included? Each bound is the
// product of two factors, (1 - f) * p2 and (f + 1) * p2, not p2 -/+ f * p2, which can differ
// in the last place. Written as "the comparison holds", so a NaN bound or p1 fails.
inline bool in_band(double p1, double p2, double f) {
  const double lower = (1.0 - f) * p2;
  const double upper = (f + 1.0) * p2;
  return (lower <= p1) & (p1 <= upper);
}

// The double nearest 0.01: 0.01000000000000000020816681711721685132943093776702880859375.
inline constexpr double kPercent = 0x1.47ae147ae147bp-7;
static_assert(kPercent == 0.01);

}  // namespace orv::sig

#endif
