// Entry point of ORVSIG32.dll. The DLL is linked without the C runtime's start-up code, so
// the loader calls this function directly and nothing else runs at load, at unload or when
// a thread starts or ends. At process load it gives the loading thread a 53-bit x87
// significand, the precision the host's formulas expect once this library is loaded, and
// clears the pending exception flags; the library's own arithmetic runs in SSE2 and does
// not depend on it.
#if !defined(_WIN32) || !defined(__i386__)
#error "this entry point is for 32-bit Windows"
#endif

namespace {

constexpr unsigned long kProcessAttach = 1;  // DLL_PROCESS_ATTACH

// x87 precision control to 53 bits, rounding and exception masks left as they are; then
// the pending exception flags of the x87 unit and of SSE cleared.
void set_double_precision_and_clear_exceptions() {
  unsigned short control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<unsigned short>((control & ~0x0300u) | 0x0200u);  // PC = 10b
  __asm__ volatile("fldcw %0" : : "m"(control));
  __asm__ volatile("fnclex");
  unsigned int mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr &= ~0x3Fu;  // IE DE ZE OE UE PE
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

}  // namespace

extern "C" int __attribute__((__stdcall__))
orvsig32_dll_entry(void* /*instance*/, unsigned long reason, void* /*reserved*/) {
  if (reason == kProcessAttach) set_double_precision_and_clear_exceptions();
  return 1;
}
