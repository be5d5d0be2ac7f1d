// A stand-in library whose exports break the rule that a call leaves the caller's
// floating-point state as it found it, to show that the host program notices: SUMOF
// changes the rounding mode, DIFF clears the pending exception flags.
#include <cfenv>
#include <cstdint>

#include "orvsig32.h"

extern "C" {

ORVSIG32_API double ORVSIG32_CALL SUMOF(float p1, float p2, float) {
  std::fesetround(FE_DOWNWARD);
  return static_cast<double>(p1) + static_cast<double>(p2);
}

ORVSIG32_API double ORVSIG32_CALL DIFF(float p1, float p2, float) {
  std::feclearexcept(FE_ALL_EXCEPT);
  return static_cast<double>(p1) - static_cast<double>(p2);
}

}  // extern "C"
