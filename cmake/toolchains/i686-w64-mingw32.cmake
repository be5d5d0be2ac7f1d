# Cross build for 32-bit Windows with MinGW-w64; the programs run under 32-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ORV_MINGW_PREFIX i686-w64-mingw32)
set(ORV_WINE_LOADER wine)
set(ORV_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
