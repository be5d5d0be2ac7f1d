// Entry point of ORVSIG32.dll. The DLL is linked without the C runtime's start-up code, so
// the loader calls this function directly and nothing else runs at load, at unload or when
// a thread starts or ends. On 32-bit x86, at process load it gives the loading thread a
// 53-bit x87 significand, the precision the host's formulas expect once this library is
// loaded, and clears the pending exception flags; the library's own arithmetic runs in SSE2
// and does not depend on it. On x64 there is no x87 arithmetic to prepare, and the entry
// only reports success.
#if !defined(_WIN32)
#error "this entry point is for Windows"
#endif

#include "orv/fp_registers.h"

namespace {

#if defined(__i386__)
constexpr unsigned long kProcessAttach = 1;  // DLL_PROCESS_ATTACH

// x87 precision to 53 bits, rounding and exception masks left as they are, and the
// pending exception flags of the x87 unit cleared; then those of SSE.
void set_double_precision_and_clear_exceptions() {
  orv::fp::write_x87_control(orv::fp::with_x87_precision(orv::fp::read_x87_control(), 53));
  orv::fp::write_control(orv::fp::read_control() & ~orv::fp::mxcsr::kFlags);
}
#endif

}  // namespace

// stdcall is the 32-bit convention of an entry point; on x64 GCC takes the one convention
// there is and ignores the attribute. Declared first, as every function with external
// linkage is; the linker names it as the DLL's entry (-e).
extern "C" int __attribute__((__stdcall__))
orvsig32_dll_entry(void* instance, unsigned long reason, void* reserved);
extern "C" int __attribute__((__stdcall__))
orvsig32_dll_entry(void* /*instance*/, [[maybe_unused]] unsigned long reason, void* /*reserved*/) {
#if defined(__i386__)
  if (reason == kProcessAttach) set_double_precision_and_clear_exceptions();
#endif
  return 1;
}
