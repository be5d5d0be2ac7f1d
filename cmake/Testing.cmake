# Test support: GoogleTest for the build's target, and orv_add_test(), which runs a test
# natively, under qemu-user in the aarch64 build (the toolchain's emulator), or, in the
# Windows builds, under Wine with a prefix inside the build tree (Wine.cmake).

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

include(Wine)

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

# orv_add_gtest(TARGET) : natively each case is a CTest test; under an emulator the whole
# binary is one test, because every start of the emulator costs half a second (qemu) to
# seconds (Wine). A parameterised case is named by its test's own name generator alone
# (NO_PRETTY_VALUES: not with its printed parameter).
function(orv_add_gtest target)
  if(ORV_UNDER_WINE OR CMAKE_CROSSCOMPILING_EMULATOR)
    orv_add_test(${target} ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES)
  endif()
endfunction()

if(ORV_UNDER_WINE)
  add_test(NAME wine_prefix_setup
    COMMAND ${CMAKE_COMMAND} -E env ${ORV_WINE_ENV}
            sh "${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh" "${ORV_WINE}")
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix)
endif()

# The calling thread's floating-point states that every case file runs under besides the
# default one, as hosts leave them: NAME|orvcall options. The exports must give the same
# bits in each, trap in none, and leave each as they found it. aarch64 has no separate
# control for reading subnormals as zero, and qemu-user keeps no trap enables.
set(ORV_CALLER_FP_STATES
  "rounding_down|--rounding down"
  "rounding_up|--rounding up"
  "rounding_toward_zero|--rounding toward-zero")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  list(APPEND ORV_CALLER_FP_STATES "flush_to_zero|--flush-to-zero")
else()
  list(APPEND ORV_CALLER_FP_STATES
    "ftz_daz|--flush-to-zero --denormals-are-zero"
    "traps|--trap invalid,divide-by-zero,overflow"
    "everything_changed|--rounding up --flush-to-zero --denormals-are-zero --trap all")
endif()
if(ORV_IS_X86_32)
  # A MinGW program starts with the x87 precision at 64 bits; the library sets 53 at load.
  list(APPEND ORV_CALLER_FP_STATES "x87_64|--x87 64")
endif()

# orv_add_case_test(NAME LIBRARY FILE...) : runs the case files with orvcall against
# LIBRARY, as the platform loads it, in the default floating-point state (test NAME) and
# in each of ORV_CALLER_FP_STATES (test NAME_<state>).
function(orv_add_case_test name library)
  orv_add_test(${name} orvcall --cases ${library} ${ARGN})
  foreach(state IN LISTS ORV_CALLER_FP_STATES)
    string(REPLACE "|" ";" fields "${state}")
    list(GET fields 0 state_name)
    list(GET fields 1 options)
    separate_arguments(options UNIX_COMMAND "${options}")
    orv_add_test(${name}_${state_name} orvcall ${options} --cases ${library} ${ARGN})
  endforeach()
endfunction()
