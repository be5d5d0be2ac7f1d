// A stand-in for ORVSIG32, with all its exports at their ordinals, whose SUMOF and DIFF break
// the rule that a call leaves the caller's floating-point state as it found it, to show
// that the host program notices: SUMOF changes the rounding mode, DIFF clears the pending
// exception flags. The other exports return 0.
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

// clang-format off
ORVSIG32_API std::int32_t ORVSIG32_CALL WEP(std::int32_t) { return 0; }
ORVSIG32_API std::int32_t ORVSIG32_CALL ORVMRO_D(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL ORVRATED(float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL ORVVTD(std::int32_t, float, float, float, float, std::int32_t, std::int32_t, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL BENTRY(float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL BS0(float, float, float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL BS105(float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL BS201(float, float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL BS2(float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL MIBAD(float, float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL SENTRY(float, float, float, float, float) { return 0; }
ORVSIG32_API std::int32_t ORVSIG32_CALL SIG101(float, float, float, float) { return 0; }
ORVSIG32_API std::int32_t ORVSIG32_CALL SIG102(float, float, float, float, float, float, float) { return 0; }
ORVSIG32_API std::int32_t ORVSIG32_CALL SIG103(float, float, float, float, float, float, float) { return 0; }
ORVSIG32_API std::int32_t ORVSIG32_CALL SIG301(float, float, float, float, float, float, float) { return 0; }
ORVSIG32_API std::int32_t ORVSIG32_CALL SIG302(float, float, float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL SS0(float, float, float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL SS105(float, float, float, float, float) { return 0; }
ORVSIG32_API double ORVSIG32_CALL SS201(float, float, float, float, float, float) { return 0; }
// clang-format on

#if defined(_WIN32)
int __attribute__((__stdcall__)) state_changer_entry(void*, unsigned long, void*) { return 1; }
#endif

}  // extern "C"
