// The exports of ORVSIG32, one for each row of the export table: each takes the row's
// slots and runs the row's gate and formula under the default floating-point environment.
#include "gate.h"
#include "orvsig32.h"

#define ORVSIG32_DEFINE_EXPORT(name, ordinal, result, refusal, fn, ...)             \
  extern "C" ORV_RESULT_TYPE_##result ORVSIG32_CALL name(ORV_PARAMS(__VA_ARGS__)) { \
    return orv::sig::exported<ordinal - 1>(ORV_ARGS(__VA_ARGS__));                  \
  }
ORVSIG32_ROWS(ORVSIG32_DEFINE_EXPORT)
