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

namespace {

#if defined(__i386__)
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
#endif

}  // namespace

// stdcall is the 32-bit convention of an entry point; on x64 GCC takes the one convention
// there is and ignores the attribute.
extern "C" int __attribute__((__stdcall__))
orvsig32_dll_entry(void* /*instance*/, [[maybe_unused]] unsigned long reason,
                   void* /*reserved*/) {
#if defined(__i386__)
  if (reason == kProcessAttach) set_double_precision_and_clear_exceptions();
#endif
  return 1;
}
