// Entry point of ORVREC32.dll. The DLL is linked without the C runtime's start-up code, so
// the loader calls this function directly; loading, unloading and thread notifications do
// nothing but report success.
#if !defined(_WIN32)
#error "this entry point is for Windows"
#endif

// stdcall is the 32-bit convention of an entry point; on x64 GCC takes the one convention
// there is and ignores the attribute. Declared first, as every function with external
// linkage is; the linker names it as the DLL's entry (-e).
extern "C" int __attribute__((__stdcall__))
orvrec32_dll_entry(void* instance, unsigned long reason, void* reserved);
extern "C" int __attribute__((__stdcall__))
orvrec32_dll_entry(void* /*instance*/, unsigned long /*reason*/, void* /*reserved*/) {
  return 1;
}
