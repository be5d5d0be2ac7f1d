# WebAssembly (wasm32) with Debian's clang and lld. The module links no C or C++ library at
# all (-nostdlib): the formulas need none, and isnan and bit_cast are compiler built-ins.
# The headers of Debian's wasi-libc and wasm32 libc++ serve only the standard headers that
# the shared code includes (<cmath>, <tuple>, ...); nothing of them is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(ORV_WASM ON)

# Debian's default clang, whichever version a release has (14 on Debian 12, 19 on 13): its
# wasm32 libc++ (libc++-dev-wasm32) is the one of the same version, where it looks.
find_program(ORV_WASM_CLANG NAMES clang REQUIRED)
find_program(ORV_WASM_CLANGXX NAMES clang++ REQUIRED)
set(CMAKE_C_COMPILER ${ORV_WASM_CLANG})
set(CMAKE_CXX_COMPILER ${ORV_WASM_CLANGXX})
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# A module has no entry point, so the compiler checks build a static library, not a program.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
