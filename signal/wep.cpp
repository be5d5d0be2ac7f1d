// WEP: the fixed entry point at ordinal 1. It takes no caller code and has no effect.
#include <cstdint>

#include "gate.h"

std::int32_t orv::sig::formula::wep(std::int32_t /*p1: never read*/) { return 1; }
