/* Calls ORVSIG32 through its header, linked at build time: on 32-bit Windows through the
 * import library, which resolves the header's stdcall names to the DLL's exports.
 *
 * usage: linked CALLER-CODE
 * The caller code is the one the library was built with; 0 is never a caller code, and
 * shows the refusal values.
 */
#include <stdio.h>
#include <stdlib.h>

#include "orvsig32.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: linked CALLER-CODE\n");
    return 2;
  }
  const float code = strtof(argv[1], NULL);

  printf("WEP %d\n", (int)WEP(0));
  /* Is 87 within 13 percent of 100? The lower end of the band is exactly 87. */
  printf("SIG101 %d\n", (int)SIG101(87.0f, 100.0f, 13.0f, code));
  /* Halfway from 100 to 120: the single-precision 0.01 leaves it just short of 110. */
  printf("BENTRY %.17g\n", BENTRY(120.0f, 100.0f, 0.0f, 50.0f, code));
  /* The sum keeps double precision: 2^24 + 1, which a float cannot hold. */
  printf("SUMOF %.17g\n", SUMOF(16777216.0f, 1.0f, code));
  printf("ORVMRO_D %d\n", (int)ORVMRO_D(5, 100, 3, 7, 20, code));
  /* A wrong caller code: each export answers its refusal value. */
  printf("refused SIG101 %d\n", (int)SIG101(87.0f, 100.0f, 13.0f, 0.0f));
  printf("refused BS0 %.17g\n", BS0(100.0f, 2.0f, 90.0f, 10.0f, 3.0f, 1.0f, 0.0f));
  printf("refused ORVMRO_D %d\n", (int)ORVMRO_D(5, 100, 3, 7, 20, 0.0f));
  return 0;
}
