# Compiler flags shared by every target.
#
# The numeric code must give the same bits on every machine: every operation is one
# IEEE 754 double-precision operation, rounded once. So multiply-adds are never fused
# (-ffp-contract=off, which matters on targets with FMA such as aarch64) and fast-math
# is never enabled. On 32-bit x86 the arithmetic runs in SSE2 registers, so the x87
# precision of whatever thread calls us cannot change a result, and the incoming stack
# is assumed 4-byte aligned, as hosts built by other compilers leave it.

set(ORV_IS_X86_32 OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  set(ORV_IS_X86_32 ON)
endif()

add_library(orv_flags INTERFACE)
target_compile_options(orv_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow
  -ffp-contract=off -fno-fast-math)
if(ORV_IS_X86_32)
  target_compile_options(orv_flags INTERFACE
    -msse2 -mfpmath=sse -mincoming-stack-boundary=2)
endif()
