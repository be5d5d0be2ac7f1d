# Cross build for 64-bit Windows with MinGW-w64; the programs run under 64-bit Wine. Debian
# installs its 64-bit loader, wine64, in /usr/lib/wine: the wine command runs the 32-bit one
# whenever that is installed too.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORV_MINGW_PREFIX x86_64-w64-mingw32)
set(ORV_WINE_LOADER wine64)
set(ORV_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
