// The empty exports. E_* ignore their arguments and return 0: the cost of the call. R_*
// also read the floating-point control register once into a register, as every real
// export does before its formula: the cost of the call and of that read. (On x86 the read
// goes through memory, and the load of what STMXCSR stored is most of its cost, so the
// floor loads it too.)
#include <cstdint>

#include "orv/fp_control.h"
#include "orv/signature.h"

// On Windows the .def file names the exports.
#if defined(_WIN32)
#define ORVEMPTY_API extern "C"
#else
#define ORVEMPTY_API extern "C" __attribute__((visibility("default")))
#endif

using I = std::int32_t;
using F = float;

// The pair of exports of one signature.
#define ORVEMPTY_PAIR(Result, Name, ...)                          \
  ORVEMPTY_API Result ORV_CALLCONV E_##Name(__VA_ARGS__) { return 0; } \
  ORVEMPTY_API Result ORV_CALLCONV R_##Name(__VA_ARGS__) {        \
    (void)orv::fp::pin(orv::fp::read_control());                  \
    return 0;                                                     \
  }

ORVEMPTY_PAIR(I, I_i, I)
ORVEMPTY_PAIR(I, I_iiiiic, I, I, I, I, I, F)
ORVEMPTY_PAIR(double, F_sssc, F, F, F, F)
ORVEMPTY_PAIR(double, F_issssxxc, I, F, F, F, F, I, I, F)
ORVEMPTY_PAIR(double, F_ssssc, F, F, F, F, F)
ORVEMPTY_PAIR(double, F_ssssssc, F, F, F, F, F, F, F)
ORVEMPTY_PAIR(double, F_sssssc, F, F, F, F, F, F)
ORVEMPTY_PAIR(double, F_ssc, F, F, F)
ORVEMPTY_PAIR(I, I_sssc, F, F, F, F)
ORVEMPTY_PAIR(I, I_ssssssc, F, F, F, F, F, F, F)
ORVEMPTY_PAIR(I, I_ic, I, F)

#if defined(_WIN32)
// The DLL's entry point (it is linked without the C runtime's start-up code): loading,
// unloading and thread notifications do nothing but report success. stdcall is the 32-bit
// convention of an entry point; on x64 GCC ignores the attribute.
extern "C" int __attribute__((__stdcall__))
orvempty_dll_entry(void* /*instance*/, unsigned long /*reason*/, void* /*reserved*/) {
  return 1;
}
#endif
