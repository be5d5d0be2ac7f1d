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

# The same bytes from the same source, wherever and whenever it is built. Paths that the
# compiler writes (__FILE__, debug information) are relative: the source tree is ".", the
# build tree "build" (given last, so that it wins for a build tree inside the source tree).
# On Windows the linker writes no time stamp into the PE headers and the export table; the
# PE checksum, which covers the time stamp, is then the same too.
target_compile_options(orv_flags INTERFACE
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
  "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
if(WIN32)
  target_link_options(orv_flags INTERFACE -Wl,--no-insert-timestamp)
endif()
