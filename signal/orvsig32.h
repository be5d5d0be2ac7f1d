/* ORVSIG32, the trading signal library: twenty pure numeric exports and WEP.
 *
 * Calling convention: __stdcall on 32-bit Windows (undecorated names, fixed ordinals),
 * the platform's C convention elsewhere. Every argument is 32 bits wide: a single-precision
 * float or a 32-bit signed integer. Every export but WEP takes the caller code as its last
 * argument; when it is not exactly the library's code, the export returns its refusal
 * value. Floating results are doubles, never rounded to single precision. The results do
 * not depend on the calling thread's floating-point state (rounding mode, flush-to-zero,
 * denormals-are-zero, exception masks), and every export leaves that state as it found it.
 *
 * NaN, wherever the rules of an export do not settle it:
 *  - A floating result that is a NaN is always the quiet NaN with the bits
 *    0x7FF8000000000000, however it arose, so that every processor and compiler returns
 *    the same bits.
 *  - A band signal answers +1 only when every one of its comparisons holds; a comparison
 *    with a NaN (a NaN argument, band fraction or bound) never holds, so the answer is -1.
 *  - A selection tests its comparison as written next to the export; a NaN operand makes
 *    the comparison fail and the other branch is taken.
 */
#ifndef ORVSIG32_H
#define ORVSIG32_H

#include <stdint.h>

#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define ORVSIG32_CALL __stdcall
#else
#define ORVSIG32_CALL
#endif

#if defined(ORVSIG32_BUILDING) && !defined(_WIN32) && defined(__GNUC__)
#define ORVSIG32_API __attribute__((visibility("default")))
#else
#define ORVSIG32_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinal 1. Ignores p1 and returns 1. No caller code. */
ORVSIG32_API int32_t ORVSIG32_CALL WEP(int32_t p1);

/* Spread and ratio measures --------------------------------------------------------- */

/* Ordinal 2. -1 when p1 < p3 or p1 <= 0; otherwise p2 - p5 + p4 - 1, wrapping modulo
 * 2^32. Refusal: 10000. */
ORVSIG32_API int32_t ORVSIG32_CALL ORVMRO_D(int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                                            int32_t p5, float code);
/* Ordinal 3. Place of p3 in the span from p2 (0) to p1 (100), in percent; 0 when p1 - p2
 * rounds to zero in single precision. NaN arguments give NaN. Refusal: 1000000. */
ORVSIG32_API double ORVSIG32_CALL ORVRATED(float p1, float p2, float p3, float code);
/* Ordinal 4. p5 - ((p3 + p4) * p2) / p1; p6 and p7 are never read. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL ORVVTD(int32_t p1, float p2, float p3, float p4, float p5,
                                         int32_t p6, int32_t p7, float code);
/* Ordinal 10. p1 - p2. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL DIFF(float p1, float p2, float code);
/* Ordinal 11. Mirror of p3 (when p5 >= the midpoint of p1 and p2) or of p4 (otherwise)
 * about that midpoint; a NaN p5 or midpoint fails the test and mirrors p4. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL MIBAD(float p1, float p2, float p3, float p4, float p5,
                                        float code);
/* Ordinal 21. p1 + p2. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL SUMOF(float p1, float p2, float code);

/* Entry and stop levels ------------------------------------------------------------- */

/* Ordinal 5. r = ((p1 - p2) * p4 * 0.01f) + p2; p3 if p3 > r, else r. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL BENTRY(float p1, float p2, float p3, float p4, float code);
/* Ordinal 12. r as BENTRY; r if p3 >= r, else p3. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL SENTRY(float p1, float p2, float p3, float p4, float code);
/* Ordinal 7. p1 - p2 * p3 if p1 - p4 > p2 * p3, else p4. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL BS105(float p1, float p2, float p3, float p4, float code);
/* Ordinal 19. p1 + p2 * p3 if p4 - p1 > p2 * p3, else p4. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL SS105(float p1, float p2, float p3, float p4, float code);
/* Ordinal 6. p3 if p5 / p6 >= p1 - p3, else p1 - X with
 * X = ((p4 * p6 * 0.06) + (p2 * p5 * 0.01f)) / p6. Refusal: 100000. */
ORVSIG32_API double ORVSIG32_CALL BS0(float p1, float p2, float p3, float p4, float p5, float p6,
                                      float code);
/* Ordinal 18. p3 if p5 / p6 >= p3 - p1, else p1 + X (X as BS0). Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL SS0(float p1, float p2, float p3, float p4, float p5, float p6,
                                      float code);
/* Ordinal 8. p3 if p2 * p5 >= p1 - p3, else p1 - ((p4 * 0.1) + p5) * p2. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL BS201(float p1, float p2, float p3, float p4, float p5,
                                        float code);
/* Ordinal 20. p3 if p2 * p5 >= p3 - p1, else p1 + ((p4 * 0.1) + p5) * p2. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL SS201(float p1, float p2, float p3, float p4, float p5,
                                        float code);
/* Ordinal 9. Chooses p1 or p2 by the relation of p3 and p4; a NaN p3 or p4 acts as
 * p3 < p4. Refusal: 0. */
ORVSIG32_API double ORVSIG32_CALL BS2(float p1, float p2, float p3, float p4, float code);

/* Band signals: +1 when every condition holds, -1 otherwise, 0 when refused ---------- */

/* Ordinal 13. p1 within the band of p3 percent around p2. */
ORVSIG32_API int32_t ORVSIG32_CALL SIG101(float p1, float p2, float p3, float code);
/* Ordinal 14. p1 within p6 percent of p2, and p4 >= p5, and p2 >= p3. */
ORVSIG32_API int32_t ORVSIG32_CALL SIG102(float p1, float p2, float p3, float p4, float p5,
                                          float p6, float code);
/* Ordinal 15. p1 within p6 percent of p2, and p4 <= p5, and p2 >= p3. */
ORVSIG32_API int32_t ORVSIG32_CALL SIG103(float p1, float p2, float p3, float p4, float p5,
                                          float p6, float code);
/* Ordinal 16. p1 within the band of fraction p6 / p4 (rounded to single precision) around
 * p2, and p4 >= p5, and p2 >= p3. */
ORVSIG32_API int32_t ORVSIG32_CALL SIG301(float p1, float p2, float p3, float p4, float p5,
                                          float p6, float code);
/* Ordinal 17. As SIG301 with p4 <= p5. */
ORVSIG32_API int32_t ORVSIG32_CALL SIG302(float p1, float p2, float p3, float p4, float p5,
                                          float p6, float code);

#ifdef __cplusplus
}
#endif

#endif
