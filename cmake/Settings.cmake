# The build-time settings of both libraries. This is their only home: each is a cache
# variable, checked here when the project is configured, and written into one generated
# header per library that the library, the tools and the tests all include.

set(ORVSIG32_CALLER_CODE "731915" CACHE STRING
  "Caller code of ORVSIG32: a non-zero whole number that single precision holds exactly")
set(ORVREC32_CALLER_CODE "482263" CACHE STRING
  "Caller code of ORVREC32: as ORVSIG32_CALLER_CODE, and different from it")
set(ORVREC32_OFFSET_BASE "191" CACHE STRING
  "Character offset of line 1 of a parameter file (0 to 255)")
set(ORVREC32_OFFSET_STEP "3" CACHE STRING
  "Amount by which the character offset falls from one line to the next (0 to 255)")
set(ORVREC32_SUBTRAHENDS
  "281981;814588;549983;105669;331391;235096;227083;614919;514269;456286;353726;753034;281092;466247;406605;490632;847193;949900;636859;173264;880819;327385;320465;706029;238774;512790;495867;691233;490068;263777;273653;659861"
  CACHE STRING
  "32 six-digit line subtrahends: lines 1 to 8 of RECOVER21, then RECOVER22, RECOVER23, RECOVER24")
if(WIN32)
  set(_orv_default_param_dir "c:\\vantorel\\")
else()
  set(_orv_default_param_dir "/vantorel/")
endif()
set(ORVREC32_PARAM_DIR "${_orv_default_param_dir}" CACHE STRING
  "Folder of the parameter files scanfu21.dat to scanfu24.dat")

# Checks that the variable named VAR holds a non-zero whole number that a single-precision
# float holds exactly, and sets OUT to its canonical decimal form (no sign '+', no leading
# zeros, so that C never reads it as octal).
function(orv_check_caller_code var out)
  set(text "${${var}}")
  if(NOT text MATCHES "^-?[0-9]+$")
    message(FATAL_ERROR "${var} is '${text}': it must be a whole number, such as 731915")
  endif()
  string(REGEX REPLACE "^-" "" magnitude "${text}")
  string(REGEX REPLACE "^0+" "" magnitude "${magnitude}")
  if(magnitude STREQUAL "")
    message(FATAL_ERROR "${var} is '${text}': the caller code must not be zero")
  endif()
  string(LENGTH "${magnitude}" digits)
  if(digits GREATER 18)
    message(FATAL_ERROR "${var} is '${text}': use a caller code of at most 18 digits")
  endif()
  # Single precision holds m * 2^e exactly when the odd part m is below 2^24.
  math(EXPR odd "${magnitude}")
  math(EXPR rest "${odd} % 2")
  while(rest EQUAL 0)
    math(EXPR odd "${odd} / 2")
    math(EXPR rest "${odd} % 2")
  endwhile()
  if(odd GREATER_EQUAL 16777216)
    message(FATAL_ERROR "${var} is '${text}': single precision cannot hold it exactly "
      "(its odd part ${odd} needs more than 24 bits); whole numbers up to 16777216 always fit")
  endif()
  if(text MATCHES "^-")
    math(EXPR canonical "0 - ${magnitude}")
  else()
    math(EXPR canonical "${magnitude}")
  endif()
  set(${out} "${canonical}" PARENT_SCOPE)
endfunction()

# Checks that the variable named VAR is a whole number from 0 to 255 and sets OUT to it.
function(orv_check_byte var out)
  set(text "${${var}}")
  if(NOT text MATCHES "^[0-9]+$" OR text GREATER 255)
    message(FATAL_ERROR "${var} is '${text}': it must be a whole number from 0 to 255")
  endif()
  math(EXPR value "${text}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

orv_check_caller_code(ORVSIG32_CALLER_CODE ORVSIG32_CALLER_CODE_VALUE)
orv_check_caller_code(ORVREC32_CALLER_CODE ORVREC32_CALLER_CODE_VALUE)
if(ORVSIG32_CALLER_CODE_VALUE EQUAL ORVREC32_CALLER_CODE_VALUE)
  message(FATAL_ERROR "ORVREC32_CALLER_CODE equals ORVSIG32_CALLER_CODE "
    "(${ORVSIG32_CALLER_CODE_VALUE}): the two libraries need different caller codes")
endif()

orv_check_byte(ORVREC32_OFFSET_BASE ORVREC32_OFFSET_BASE_VALUE)
orv_check_byte(ORVREC32_OFFSET_STEP ORVREC32_OFFSET_STEP_VALUE)

list(LENGTH ORVREC32_SUBTRAHENDS _orv_count)
if(NOT _orv_count EQUAL 32)
  message(FATAL_ERROR "ORVREC32_SUBTRAHENDS has ${_orv_count} entries: it needs 32, "
    "eight for each of RECOVER21 to RECOVER24, separated by ';'")
endif()
set(ORVREC32_SUBTRAHENDS_C "")
set(_orv_index 1)
foreach(_orv_s IN LISTS ORVREC32_SUBTRAHENDS)
  if(NOT _orv_s MATCHES "^[1-9][0-9][0-9][0-9][0-9][0-9]$")
    message(FATAL_ERROR "ORVREC32_SUBTRAHENDS entry ${_orv_index} of 32 is '${_orv_s}': "
      "each subtrahend is a positive six-digit whole number (100000 to 999999)")
  endif()
  string(APPEND ORVREC32_SUBTRAHENDS_C "${_orv_s}, ")
  math(EXPR _orv_index "${_orv_index} + 1")
endforeach()

# Characters that a line of a parameter file cannot carry: LF and CR end a line, 0x1A
# ends the file and NUL ends the decoded text. A digit whose scrambled form is one of
# them cannot be written; the parameter tool refuses such values.
foreach(_orv_n RANGE 7)
  math(EXPR _orv_offset "(${ORVREC32_OFFSET_BASE_VALUE} - ${_orv_n} * ${ORVREC32_OFFSET_STEP_VALUE}) % 256")
  if(_orv_offset LESS 0)
    math(EXPR _orv_offset "${_orv_offset} + 256")
  endif()
  foreach(_orv_d RANGE 9)
    math(EXPR _orv_byte "(${_orv_d} - ${_orv_offset} + 512) % 256")
    if(_orv_byte EQUAL 0 OR _orv_byte EQUAL 10 OR _orv_byte EQUAL 13 OR _orv_byte EQUAL 26)
      math(EXPR _orv_line "${_orv_n} + 1")
      message(WARNING "With offset base ${ORVREC32_OFFSET_BASE_VALUE} and step "
        "${ORVREC32_OFFSET_STEP_VALUE} the digit ${_orv_d} on line ${_orv_line} is the byte "
        "${_orv_byte}, which a parameter file cannot carry: values needing that digit there "
        "cannot be written")
    endif()
  endforeach()
endforeach()

if(ORVREC32_PARAM_DIR STREQUAL "")
  message(FATAL_ERROR "ORVREC32_PARAM_DIR is empty: give the folder of the parameter files")
endif()
if(ORVREC32_PARAM_DIR MATCHES "[\"\n\r]")
  message(FATAL_ERROR "ORVREC32_PARAM_DIR '${ORVREC32_PARAM_DIR}' holds a quote or line break")
endif()
# A relative folder would be read relative to whatever folder the host happens to run in.
if(WIN32)
  if(NOT ORVREC32_PARAM_DIR MATCHES "^([A-Za-z]:[/\\\\]|\\\\\\\\[^/\\\\]+\\\\[^/\\\\]+)")
    message(FATAL_ERROR "ORVREC32_PARAM_DIR is '${ORVREC32_PARAM_DIR}': give an absolute "
      "folder, a drive letter and a backslash (c:\\vantorel\\) or a share "
      "(\\\\server\\share\\vantorel\\); a relative one would be read from whatever "
      "folder the host runs in")
  endif()
elseif(NOT ORVREC32_PARAM_DIR MATCHES "^/")
  message(FATAL_ERROR "ORVREC32_PARAM_DIR is '${ORVREC32_PARAM_DIR}': give an absolute "
    "folder, one that starts with / (/vantorel/); a relative one would be read from whatever "
    "folder the host runs in")
endif()
set(ORVREC32_PARAM_DIR_VALUE "${ORVREC32_PARAM_DIR}")
if(NOT ORVREC32_PARAM_DIR_VALUE MATCHES "[/\\\\]$")
  if(WIN32)
    string(APPEND ORVREC32_PARAM_DIR_VALUE "\\")
  else()
    string(APPEND ORVREC32_PARAM_DIR_VALUE "/")
  endif()
endif()
string(REPLACE "\\" "\\\\" ORVREC32_PARAM_DIR_C "${ORVREC32_PARAM_DIR_VALUE}")

set(ORV_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/signal/orvsig32_settings.h.in"
  "${ORV_GENERATED_DIR}/orvsig32_settings.h" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/recover/orvrec32_settings.h.in"
  "${ORV_GENERATED_DIR}/orvrec32_settings.h" @ONLY)

add_library(orvsig32_settings INTERFACE)
target_include_directories(orvsig32_settings INTERFACE "${ORV_GENERATED_DIR}")
add_library(orvrec32_settings INTERFACE)
target_include_directories(orvrec32_settings INTERFACE "${ORV_GENERATED_DIR}")
