# Test support: GoogleTest for the build's target, and orv_add_test(), which runs a test
# natively, under qemu-user in the aarch64 build (the toolchain's emulator), or, in the
# Windows builds, under Wine with a prefix inside the build tree: the toolchain names the
# loader (ORV_WINE, 32- or 64-bit) and the prefix's architecture (ORV_WINEARCH).

set(ORV_UNDER_WINE OFF)
if(CMAKE_CROSSCOMPILING)
  # Debian's GoogleTest is built for the host; build its sources for the target.
  set(ORV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ORV_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main)
    target_compile_options(${t} PRIVATE -w)
    if(WIN32)
      target_link_options(${t} INTERFACE -static)
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

if(CMAKE_CROSSCOMPILING AND WIN32)
  set(ORV_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")
  set(ORV_WINE_ENV
    "WINEPREFIX=${ORV_WINEPREFIX}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "WINEARCH=${ORV_WINEARCH}")
  set(ORV_UNDER_WINE ON)
endif()

# orv_add_test(NAME COMMAND...) : COMMAND may start with a target name, which CTest runs
# through the cross-compiling emulator (Wine) in the Windows build.
function(orv_add_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  if(ORV_UNDER_WINE)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${ORV_WINE_ENV}"
      FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()

# orv_add_gtest(TARGET) : natively each case is a CTest test; under Wine the whole binary
# is one test, because every Wine start costs seconds.
function(orv_add_gtest target)
  if(ORV_UNDER_WINE)
    orv_add_test(${target} ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# orv_add_export_table_test(PREFIX TARGET DEF_FILE) : PREFIX_dll_exports on Windows (the
# DLL exports exactly the names of DEF_FILE at its ordinals and imports no DLL but the
# system's, read by the toolchain's objdump), PREFIX_so_exports elsewhere (the dynamic
# symbol table defines exactly those names).
function(orv_add_export_table_test prefix target def_file)
  if(WIN32)
    set(name ${prefix}_dll_exports)
    set(format pe)
    set(tool ${CMAKE_OBJDUMP})
  else()
    set(name ${prefix}_so_exports)
    set(format elf)
    set(tool ${CMAKE_NM})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DFORMAT=${format} -DTOOL=${tool}
            -DLIBRARY=$<TARGET_FILE:${target}> -DDEF=${def_file}
            -P ${PROJECT_SOURCE_DIR}/tests/signal/exported_symbols.cmake)
endfunction()

if(ORV_UNDER_WINE)
  add_test(NAME wine_prefix_setup
    COMMAND ${CMAKE_COMMAND} -E env ${ORV_WINE_ENV}
            sh "${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh" "${ORV_WINE}")
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix)
endif()
