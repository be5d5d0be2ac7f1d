// A stand-in for ORVSIG32, with all its exports at their ordinals, whose SUMOF and DIFF break
// the rule that a call leaves the caller's floating-point state as it found it, to show
// that the host program notices: SUMOF changes the rounding mode, DIFF clears the pending
// exception flags. Every export, one for each row of the export table, returns 0.
#include <cfenv>
#include <cstddef>
#include <string_view>

#include "exports.h"
#include "orvsig32.h"

namespace {

template <std::size_t I>
void change_state() {
  constexpr std::string_view name = orv::sig::kExports[I].name;
  if constexpr (name == "SUMOF") std::fesetround(FE_DOWNWARD);
  if constexpr (name == "DIFF") std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace

#define STATE_CHANGER_EXPORT(name, ordinal, result, refusal, fn, ...)              \
  extern "C" ORV_RESULT_TYPE_##result ORVSIG32_CALL name(ORV_TYPES(__VA_ARGS__)) { \
    change_state<ordinal - 1>();                                                   \
    return 0;                                                                      \
  }
ORVSIG32_ROWS(STATE_CHANGER_EXPORT)

#if defined(_WIN32)
// The linker's entry symbol (-e), declared as every function with external linkage is.
extern "C" int __attribute__((__stdcall__)) state_changer_entry(void*, unsigned long, void*);
extern "C" int __attribute__((__stdcall__)) state_changer_entry(void*, unsigned long, void*) {
  return 1;
}
#endif
