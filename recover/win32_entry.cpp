// Entry point of ORVREC32.dll. The DLL is linked without the C runtime's start-up code, so
// the loader calls this function directly; loading, unloading and thread notifications do
// nothing but report success.
#if !defined(_WIN32) || !defined(__i386__)
#error "this entry point is for 32-bit Windows"
#endif

extern "C" int __attribute__((__stdcall__))
orvrec32_dll_entry(void* /*instance*/, unsigned long /*reason*/, void* /*reserved*/) {
  return 1;
}
