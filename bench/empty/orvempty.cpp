// The empty exports, one pair for each signature of the export rows (orvempty_floors.h).
// E_* ignore their arguments and return 0: the cost of the call. R_* also read the
// floating-point control register once into a register, as every real export does before
// its formula: the cost of the call and of that read. (On x86 the read goes through memory,
// and the load of what STMXCSR stored is most of its cost, so the floor loads it too.)
#include <cstdint>

#include "orv/export_rows.h"
#include "orv/fp_control.h"
#include "orv/signature.h"
#include "orvempty_floors.h"

// On Windows the .def file names the exports.
#if defined(_WIN32)
#define ORVEMPTY_API extern "C"
#else
#define ORVEMPTY_API extern "C" __attribute__((visibility("default")))
#endif

#define ORVEMPTY_BODY_E
#define ORVEMPTY_BODY_R (void)orv::fp::pin(orv::fp::read_control());

// Each export declared, then defined: the library compiles with -Wmissing-declarations.
#define ORVEMPTY_DECLARE(kind, signature, ordinal, result, ...) \
  ORVEMPTY_API ORV_RESULT_TYPE_##result ORV_CALLCONV kind##_##signature(ORV_TYPES(__VA_ARGS__));
ORVEMPTY_FLOORS(ORVEMPTY_DECLARE)

#define ORVEMPTY_DEFINE(kind, signature, ordinal, result, ...)                                    \
  ORVEMPTY_API ORV_RESULT_TYPE_##result ORV_CALLCONV kind##_##signature(ORV_TYPES(__VA_ARGS__)) { \
    ORVEMPTY_BODY_##kind return 0;                                                                \
  }
ORVEMPTY_FLOORS(ORVEMPTY_DEFINE)

#if defined(_WIN32)
// The DLL's entry point (it is linked without the C runtime's start-up code): loading,
// unloading and thread notifications do nothing but report success. stdcall is the 32-bit
// convention of an entry point; on x64 GCC ignores the attribute.
extern "C" int __attribute__((__stdcall__)) orvempty_dll_entry(void*, unsigned long, void*);
extern "C" int __attribute__((__stdcall__))
orvempty_dll_entry(void* /*instance*/, unsigned long /*reason*/, void* /*reserved*/) {
  return 1;
}
#endif
