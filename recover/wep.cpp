// WEP: the fixed entry point at ordinal 1. It takes no caller code and has no effect.
#include <cstdint>

#include "orvrec32.h"

extern "C" std::int32_t ORVREC32_CALL WEP(std::int32_t /*p1: never read*/) { return 1; }
