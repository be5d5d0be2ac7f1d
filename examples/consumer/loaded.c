/* Loads ORVSIG32 by file name at run time and binds its exports by name and by ordinal,
 * as a host application does. No header or import library is needed: the pointer types
 * below are the exports' exact signatures (stdcall on 32-bit Windows).
 *
 * usage: loaded LIBRARY CALLER-CODE
 *   loaded ORVSIG32.dll 731915          (Windows)
 *   loaded ./libORVSIG32.so 731915      (elsewhere)
 * When the library cannot be loaded it prints why, as the platform's loader says it.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#define ORV_STDCALL __stdcall
#else
#include <dlfcn.h>
#define ORV_STDCALL
#endif

typedef int32_t(ORV_STDCALL* wep_fn)(int32_t ignored);
typedef int32_t(ORV_STDCALL* sig101_fn)(float value, float centre, float percent, float code);
typedef double(ORV_STDCALL* bentry_fn)(float far_price, float base_price, float previous,
                                       float percent, float code);
typedef double(ORV_STDCALL* sumof_fn)(float a, float b, float code);
typedef int32_t(ORV_STDCALL* orvmro_d_fn)(int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                                          int32_t p5, float code);
typedef double(ORV_STDCALL* bs0_fn)(float price, float p2, float previous, float p4, float p5,
                                    float p6, float code);

#ifdef _WIN32
typedef HMODULE library;
static library open_library(const char* path) { return LoadLibraryA(path); }
/* Why the last LoadLibraryA failed: the system's text for GetLastError, with the file name
 * where the text has its place holder %1, and what the two likeliest errors mean here. */
static void print_load_error(const char* path) {
  const DWORD error = GetLastError();
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, text,
                 sizeof text, NULL);
  size_t n = strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ')) {
    text[--n] = '\0';
  }
  const char* hole = strstr(text, "%1");
  fprintf(stderr, "loaded: cannot load %s: ", path);
  if (hole != NULL) {
    fprintf(stderr, "%.*s%s%s", (int)(hole - text), text, path, hole + 2);
  } else {
    fputs(text, stderr);
  }
  fprintf(stderr, " (error %lu)\n", (unsigned long)error);
  if (error == ERROR_BAD_EXE_FORMAT) {
    fprintf(stderr,
            "loaded: a DLL built for the other size (32- or 64-bit) than this program, "
            "or no Windows DLL\n");
  } else if (error == ERROR_MOD_NOT_FOUND) {
    fprintf(stderr,
            "loaded: a bare name is looked for in this program's folder, the system "
            "folders and the folders on PATH; give the full path\n");
  }
}
static void* by_name(library lib, const char* name) { return (void*)GetProcAddress(lib, name); }
/* An ordinal goes where the name would, as MAKEINTRESOURCE makes it. */
static void* by_ordinal(library lib, int ordinal) {
  return (void*)GetProcAddress(lib, (LPCSTR)(uintptr_t)ordinal);
}
#else
typedef void* library;
static library open_library(const char* path) { return dlopen(path, RTLD_NOW); }
/* Why the last dlopen failed, as the loader says it (the file name is part of the text). */
static void print_load_error(const char* path) {
  (void)path;
  fprintf(stderr, "loaded: cannot load: %s\n", dlerror());
}
static void* by_name(library lib, const char* name) { return dlsym(lib, name); }
/* A shared object has no ordinals: the name is all there is. */
static void* by_ordinal(library lib, int ordinal) {
  (void)lib;
  (void)ordinal;
  return NULL;
}
#endif

/* Binds by name and, where the platform has ordinals, checks that the ordinal gives the
 * same function. */
static void* bind_export(library lib, const char* name, int ordinal) {
  void* f = by_name(lib, name);
  void* g = by_ordinal(lib, ordinal);
  if (f == NULL) {
    fprintf(stderr, "loaded: no export %s\n", name);
    exit(1);
  }
#ifdef _WIN32
  if (g != f) {
    fprintf(stderr, "loaded: ordinal %d is not %s\n", ordinal, name);
    exit(1);
  }
#else
  (void)g;
#endif
  return f;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: loaded LIBRARY CALLER-CODE\n");
    return 2;
  }
  library lib = open_library(argv[1]);
  if (lib == NULL) {
    print_load_error(argv[1]);
    return 1;
  }
  const float code = strtof(argv[2], NULL);

  wep_fn wep = (wep_fn)bind_export(lib, "WEP", 1);
  sig101_fn sig101 = (sig101_fn)bind_export(lib, "SIG101", 13);
  bentry_fn bentry = (bentry_fn)bind_export(lib, "BENTRY", 5);
  sumof_fn sumof = (sumof_fn)bind_export(lib, "SUMOF", 21);
  orvmro_d_fn orvmro_d = (orvmro_d_fn)bind_export(lib, "ORVMRO_D", 2);
  bs0_fn bs0 = (bs0_fn)bind_export(lib, "BS0", 6);

  printf("WEP %d\n", (int)wep(0));
  printf("SIG101 %d\n", (int)sig101(87.0f, 100.0f, 13.0f, code));
  printf("BENTRY %.17g\n", bentry(120.0f, 100.0f, 0.0f, 50.0f, code));
  printf("SUMOF %.17g\n", sumof(16777216.0f, 1.0f, code));
  printf("ORVMRO_D %d\n", (int)orvmro_d(5, 100, 3, 7, 20, code));
  printf("refused SIG101 %d\n", (int)sig101(87.0f, 100.0f, 13.0f, 0.0f));
  printf("refused BS0 %.17g\n", bs0(100.0f, 2.0f, 90.0f, 10.0f, 3.0f, 1.0f, 0.0f));
  printf("refused ORVMRO_D %d\n", (int)orvmro_d(5, 100, 3, 7, 20, 0.0f));
  return 0;
}
