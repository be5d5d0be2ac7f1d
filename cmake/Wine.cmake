# Running the Windows builds' programs under Wine, for the tests (Testing.cmake) and the
# benchmarks (bench/): the toolchain names the loader (ORV_WINE, 32- or 64-bit) and the
# prefix's architecture (ORV_WINEARCH); the prefix is ORV_WINEPREFIX, inside the build tree
# of the project that includes this file, and ORV_WINE_ENV is the environment every Wine
# command of that build runs with (quiet, without Wine's .NET and HTML engines), as
# NAME=VALUE items for `cmake -E env`. scripts/wine-prefix.sh makes the prefix.
set(ORV_UNDER_WINE OFF)
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(ORV_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")
  set(ORV_WINE_ENV
    "WINEPREFIX=${ORV_WINEPREFIX}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "WINEARCH=${ORV_WINEARCH}")
  set(ORV_UNDER_WINE ON)
endif()
