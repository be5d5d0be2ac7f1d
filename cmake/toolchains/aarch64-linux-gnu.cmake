# Cross build for 64-bit Arm Linux with Debian's GNU toolchain; the programs run under
# qemu-user with the target's libraries from /usr/aarch64-linux-gnu. GCC fuses multiply-adds
# on this target unless told not to, so this build shows that orv_flags keeps the bits.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ORV_AARCH64_PREFIX aarch64-linux-gnu)
set(ORV_AARCH64_SYSROOT /usr/${ORV_AARCH64_PREFIX})
find_program(CMAKE_C_COMPILER NAMES ${ORV_AARCH64_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ORV_AARCH64_PREFIX}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH ${ORV_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs name the cross toolchain's loader and libraries by their own paths, so that
# qemu-user runs them without -L: with a prefix, qemu looks every absolute path up in the
# prefix first, "/" itself included, which would turn the parameter-file writer's walk from
# the root folder into a walk of /usr/aarch64-linux-gnu. (A test build: its programs run
# here, under qemu, not on an aarch64 machine.) An RPATH, not a RUNPATH, so that it serves
# the libraries' own dependencies too (libstdc++ needs libm).
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-Wl,--dynamic-linker=${ORV_AARCH64_SYSROOT}/lib/ld-linux-aarch64.so.1 -Wl,--disable-new-dtags,-rpath,${ORV_AARCH64_SYSROOT}/lib")

# The emulator is one program, qemu-aarch64 behind a small script, so that it can be pasted
# into any command line as a single word.
find_program(ORV_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/qemu-aarch64-run.sh)
