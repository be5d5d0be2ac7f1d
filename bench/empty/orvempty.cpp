// The empty exports: each ignores its arguments and returns 0.
#include <cstdint>

#include "orv/signature.h"

#define ORVEMPTY_API extern "C" __attribute__((visibility("default")))

using I = std::int32_t;
using F = float;

ORVEMPTY_API I ORV_CALLCONV E_I_i(I) { return 0; }
ORVEMPTY_API I ORV_CALLCONV E_I_iiiiic(I, I, I, I, I, F) { return 0; }
ORVEMPTY_API double ORV_CALLCONV E_F_sssc(F, F, F, F) { return 0; }
ORVEMPTY_API double ORV_CALLCONV E_F_issssxxc(I, F, F, F, F, I, I, F) { return 0; }
ORVEMPTY_API double ORV_CALLCONV E_F_ssssc(F, F, F, F, F) { return 0; }
ORVEMPTY_API double ORV_CALLCONV E_F_ssssssc(F, F, F, F, F, F, F) { return 0; }
ORVEMPTY_API double ORV_CALLCONV E_F_sssssc(F, F, F, F, F, F) { return 0; }
ORVEMPTY_API double ORV_CALLCONV E_F_ssc(F, F, F) { return 0; }
ORVEMPTY_API I ORV_CALLCONV E_I_sssc(F, F, F, F) { return 0; }
ORVEMPTY_API I ORV_CALLCONV E_I_ssssssc(F, F, F, F, F, F, F) { return 0; }
ORVEMPTY_API I ORV_CALLCONV E_I_ic(I, F) { return 0; }
