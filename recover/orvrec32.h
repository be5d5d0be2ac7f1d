/* ORVREC32, the parameter recovery library: four exports that each return one integer
 * parameter read from their own parameter file, and WEP.
 *
 * Calling convention: __stdcall on 32-bit Windows (undecorated names, fixed ordinals),
 * the platform's C convention elsewhere. Every argument and result is 32 bits wide.
 *
 * RECOVER2N(p1, code) opens scanfu2N.dat in the build's parameter folder (c:\vantorel\ by
 * default on Windows), reads and decodes its first eight lines, closes it and returns the
 * decoded value of line p1 less that line's subtrahend, wrapping modulo 2^32. A caller
 * code that is not exactly the library's code gives the refusal value 0; the file is
 * opened and read all the same. A line number outside 1 to 8 gives 0. A missing or
 * unreadable file reads as an empty one. Calls may come from any number of threads.
 */
#ifndef ORVREC32_H
#define ORVREC32_H

#include <stdint.h>

#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define ORVREC32_CALL __stdcall
#else
#define ORVREC32_CALL
#endif

#if defined(ORVREC32_BUILDING) && !defined(_WIN32) && defined(__GNUC__)
#define ORVREC32_API __attribute__((visibility("default")))
#else
#define ORVREC32_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinal 1. Ignores p1 and returns 1. No caller code, no file. */
ORVREC32_API int32_t ORVREC32_CALL WEP(int32_t p1);

/* Ordinal 2. Line p1 (1 to 8) of scanfu21.dat, less its subtrahend. Refusal: 0. */
ORVREC32_API int32_t ORVREC32_CALL RECOVER21(int32_t p1, float code);
/* Ordinal 3. The same for scanfu22.dat. Refusal: 0. */
ORVREC32_API int32_t ORVREC32_CALL RECOVER22(int32_t p1, float code);
/* Ordinal 4. The same for scanfu23.dat. Refusal: 0. */
ORVREC32_API int32_t ORVREC32_CALL RECOVER23(int32_t p1, float code);
/* Ordinal 5. The same for scanfu24.dat. Refusal: 0. */
ORVREC32_API int32_t ORVREC32_CALL RECOVER24(int32_t p1, float code);

#ifdef __cplusplus
}
#endif

#endif
