# The part of the Windows cross builds that the 32-bit and the 64-bit one share: MinGW-w64
# for the target ORV_MINGW_PREFIX, and Wine's loader ORV_WINE_LOADER running the programs
# in a prefix of the architecture ORV_WINEARCH (cmake/Wine.cmake names that prefix).
# Included by i686-w64-mingw32.cmake and x86_64-w64-mingw32.cmake, which set those three.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model gives std::thread, which the threaded tests use.
find_program(CMAKE_C_COMPILER NAMES ${ORV_MINGW_PREFIX}-gcc-posix ${ORV_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ORV_MINGW_PREFIX}-g++-posix ${ORV_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ORV_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${ORV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(ORV_WINE NAMES ${ORV_WINE_LOADER} PATHS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORV_WINE})
