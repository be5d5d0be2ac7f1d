# Test support: GoogleTest for the build's target; orv_add_test() and orv_add_gtest(), which
# run a test natively, under qemu-user in the aarch64 build (the toolchain's emulator), or,
# in the Windows builds, under Wine with a prefix inside the build tree (Wine.cmake); the
# rows of the tables of cases; and the caller floating-point states that tests run in.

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

# orv_add_test(NAME COMMAND... [SETUP FIXTURE] [REQUIRES FIXTURE...] [PROPERTIES ...])
# orv_add_test(NAME [SETUP FIXTURE] [REQUIRES FIXTURE...] COMMAND COMMAND...)
# The command may start with a target name, which CTest runs through the cross-compiling
# emulator; in the Windows builds the test runs under Wine, once the prefix is made. The
# test sets up FIXTURE (SETUP), needs the FIXTUREs (REQUIRES), and has the test PROPERTIES.
function(orv_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SETUP" "REQUIRES;PROPERTIES;COMMAND")
  add_test(NAME ${name} COMMAND ${arg_UNPARSED_ARGUMENTS} ${arg_COMMAND})
  if(ORV_UNDER_WINE)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ORV_WINE_ENV}")
    list(APPEND arg_REQUIRES wine_prefix)
  endif()
  if(arg_SETUP)
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP "${arg_SETUP}")
  endif()
  if(arg_REQUIRES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${arg_REQUIRES}")
  endif()
  if(arg_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()

# orv_add_gtest(TARGET [PROPERTIES ...]) : natively each case is a CTest test; under an
# emulator the whole binary is one test, because every start of the emulator costs half a
# second (qemu) to seconds (Wine). A parameterised case is named by its test's own name
# generator alone (NO_PRETTY_VALUES: not with its printed parameter).
function(orv_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  if(ORV_UNDER_WINE OR CMAKE_CROSSCOMPILING_EMULATOR)
    orv_add_test(${target} ${target} PROPERTIES ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
      PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()

# orv_split_row(ROW VAR...) : the tables of cases are lists of rows whose fields are
# separated by '|'; sets each VAR to the next field of ROW, or to "" where ROW has fewer.
function(orv_split_row row)
  string(REPLACE "|" ";" fields "${row}")
  list(LENGTH fields count)
  set(i 0)
  foreach(var IN LISTS ARGN)
    set(value "")
    if(i LESS count)
      list(GET fields ${i} value)
    endif()
    set(${var} "${value}" PARENT_SCOPE)
    math(EXPR i "${i} + 1")
  endforeach()
endfunction()

if(ORV_UNDER_WINE)
  add_test(NAME wine_prefix_setup
    COMMAND ${CMAKE_COMMAND} -E env ${ORV_WINE_ENV}
            sh "${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh" "${ORV_WINE}")
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix)
endif()

# The calling thread's floating-point states, as hosts leave them, that the case files
# (orv_add_case_test) and the differential test (tests/signal) run under besides the
# default one: NAME|orvcall options. The exports must give the same bits in each, trap in
# none, and leave each as they found it. A state that a platform cannot hold is left out
# here and nowhere else: aarch64 has no separate control for reading subnormals as zero
# (its flush-to-zero flushes operands and results alike), qemu-user keeps no trap enables,
# and only 32-bit x86 computes in the x87 unit.
set(ORV_CALLER_FP_STATES
  "rounding_down|--rounding down"
  "rounding_up|--rounding up"
  "rounding_toward_zero|--rounding toward-zero"
  "flush_to_zero|--flush-to-zero")
set(has_daz ON)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(has_daz OFF)
endif()
set(keeps_traps ON)
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "qemu")
  set(keeps_traps OFF)
endif()
if(has_daz)
  list(APPEND ORV_CALLER_FP_STATES
    "denormals_are_zero|--denormals-are-zero"
    "ftz_daz|--flush-to-zero --denormals-are-zero")
endif()
if(keeps_traps)
  list(APPEND ORV_CALLER_FP_STATES
    "traps|--trap invalid,divide-by-zero,overflow"
    "all_traps|--trap all")
endif()
if(has_daz AND keeps_traps)
  list(APPEND ORV_CALLER_FP_STATES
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
    orv_split_row("${state}" state_name options)
    separate_arguments(options UNIX_COMMAND "${options}")
    orv_add_test(${name}_${state_name} orvcall ${options} --cases ${library} ${ARGN})
  endforeach()
endfunction()
