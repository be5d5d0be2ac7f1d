/* Calls ORVREC32 through its header, linked at build time (on 32-bit Windows through the
 * import library).
 *
 * usage: recover CALLER-CODE [LINE...]
 * Prints the parameters of RECOVER21 on the lines asked for, read from scanfu21.dat in
 * the library's parameter folder, then two calls that answer 0 whatever the file holds. (Both
 * libraries export WEP, so a program that links both should bind WEP at run time, if it needs it at
 * all.)
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "orvrec32.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: recover CALLER-CODE [LINE...]\n");
    return 2;
  }
  const float code = strtof(argv[1], NULL);
  printf("WEP %d\n", (int)WEP(0));
  for (int i = 2; i < argc; ++i) {
    const int32_t line = (int32_t)strtol(argv[i], NULL, 10);
    printf("RECOVER21 line %d: %d\n", (int)line, (int)RECOVER21(line, code));
  }
  /* A line outside 1 to 8, and a wrong caller code: both answer 0. */
  printf("RECOVER21 line 9: %d\n", (int)RECOVER21(9, code));
  printf("refused RECOVER21 %d\n", (int)RECOVER21(1, 0.0f));
  return 0;
}
