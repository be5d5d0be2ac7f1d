# ORVEMPTY's exports, drawn from the export rows of ORVSIG32 and ORVREC32 when the build is
# configured: for each distinct signature (result and argument slots) of those rows, in
# the order first met, an E_ and an R_ export named after it (E_F_sssc: a floating result,
# three singles and the caller code). Written into this build tree:
#   orvempty.def        the library's exports, E_ then R_, at consecutive ordinals
#   orvempty_floors.h   ORVEMPTY_FLOORS(X), X(KIND, SIGNATURE, ORDINAL, RESULT, SLOTS...)
#                       for each export, from which orvempty.cpp defines them and
#                       orvempty_exports.h makes the table
# Sets ORVEMPTY_DEF and ORVEMPTY_GENERATED (the folder of both files).
set(rows_headers ${CMAKE_CURRENT_LIST_DIR}/../../signal/exports.h
                 ${CMAKE_CURRENT_LIST_DIR}/../../recover/exports.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rows_headers})

# A row is X(NAME, ORDINAL, RESULT, REFUSAL, [formula,] SLOTS...), the slots single letters.
set(row_pattern "X\\([A-Za-z0-9_]+, *[0-9]+, *k(Integer|Floating), *-?[0-9]+, *")
string(APPEND row_pattern "([a-z][a-z0-9_]+, *)?([sixc](, *[sixc])*)\\)")
set(signatures "")
foreach(header IN LISTS rows_headers)
  file(READ ${header} text)
  string(REGEX MATCHALL "\n *X\\([^)\n]*\\)" rows "${text}")
  if(NOT rows)
    message(FATAL_ERROR "${header}: no export rows")
  endif()
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "${row_pattern}")
      message(FATAL_ERROR "${header}: cannot read the export row '${row}'")
    endif()
    set(result k${CMAKE_MATCH_1})
    set(slots ${CMAKE_MATCH_3})
    string(SUBSTRING ${CMAKE_MATCH_1} 0 1 letter)  # I or F
    string(REGEX REPLACE "[ ,]" "" letters "${slots}")
    list(APPEND signatures "${letter}_${letters}|${result}|${slots}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES signatures)

set(def "; ORVEMPTY, the benchmarks' library of empty exports. Made when the build is
; configured, by bench/empty/orvempty.cmake from the export rows.
LIBRARY ORVEMPTY
EXPORTS
")
set(floors "")
set(ordinal 0)
foreach(kind IN ITEMS E R)
  foreach(signature IN LISTS signatures)
    string(REPLACE "|" ";" fields "${signature}")
    list(GET fields 0 key)
    list(GET fields 1 result)
    list(GET fields 2 slots)
    math(EXPR ordinal "${ordinal} + 1")
    string(APPEND def "  ${kind}_${key} @${ordinal}\n")
    string(APPEND floors " \\\n  X(${kind}, ${key}, ${ordinal}, ${result}, ${slots})")
  endforeach()
endforeach()

set(ORVEMPTY_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/orvempty)
set(ORVEMPTY_DEF ${ORVEMPTY_GENERATED}/orvempty.def)
file(CONFIGURE OUTPUT ${ORVEMPTY_DEF} CONTENT "${def}" @ONLY)
file(CONFIGURE OUTPUT ${ORVEMPTY_GENERATED}/orvempty_floors.h CONTENT
"// Made when the build is configured, by bench/empty/orvempty.cmake from the export rows of
// ORVSIG32 and ORVREC32: X(KIND, SIGNATURE, ORDINAL, RESULT, SLOTS...) for each export of
// ORVEMPTY, in the order of orvempty.def.
#ifndef ORVEMPTY_FLOORS_H
#define ORVEMPTY_FLOORS_H
#define ORVEMPTY_FLOORS(X)${floors}
#endif
" @ONLY)
