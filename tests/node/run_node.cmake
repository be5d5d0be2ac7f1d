# cmake -P run_node.cmake : runs orv_cases.js with the fetched Node.js for Windows under
# Wine, and passes when the result file it writes closes with "N passed, 0 failed, K skipped"
# for some N above zero.
#   -DWINE=loader -DNODE=node.exe -DMODULES=node_modules -DSCRIPT=orv_cases.js -DOUT=file
#   -DDLL_DIRS=dir|dir -DARGS=arg|arg      (paths of this machine; Wine's drive Z: is /)
#   -DORVCALL=orvcall.exe -DLIBRARIES=NAME=dll|NAME=dll
# For each library of LIBRARIES, `orvcall --list` first writes the export table as the
# build has it, which the script reads (--table-NAME=file).
#   [-DORVPARAM=orvparam.exe -DPARAM_HOST_DIR=dir -DPARAM_CASES=file]
# With ORVPARAM, the parameter files that PARAM_CASES reads are written first: for each
# recovery export whose lines 1 to 8 it expects, with the library's own code, orvparam
# writes those eight values into the library's folder (PARAM_HOST_DIR on this side).

# The Windows name of a path of this machine.
function(windows_path path out)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
    OUTPUT_FILE ${OUT}.stdout ERROR_FILE ${OUT}.stderr)
  file(READ ${OUT}.stdout out)
  file(READ ${OUT}.stderr err)
  set(output "${out}${err}" PARENT_SCOPE)
  set(status ${status} PARENT_SCOPE)
  if(NOT what STREQUAL "" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (exit status ${status}): ${ARGN}\n${out}${err}")
  endif()
endfunction()

if(ORVPARAM)
  file(STRINGS ${PARAM_CASES} lines)
  set(exports "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(RECOVER2[1-4])[ \t]+([1-8])([ \t]+code)?[ \t]+->[ \t]+(-?[0-9]+)[ \t]*(#.*)?$")
      set(value_${CMAKE_MATCH_1}_${CMAKE_MATCH_2} ${CMAKE_MATCH_4})
      list(APPEND exports ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES exports)
  if(NOT exports)
    message(FATAL_ERROR "${PARAM_CASES} expects no line of any recovery export: nothing to write")
  endif()
  file(MAKE_DIRECTORY ${PARAM_HOST_DIR})
  foreach(export IN LISTS exports)
    set(values "")
    foreach(n RANGE 1 8)
      if(NOT DEFINED value_${export}_${n})
        message(FATAL_ERROR "${PARAM_CASES} expects lines of ${export} but not line ${n}: "
          "its file cannot be written")
      endif()
      list(APPEND values ${value_${export}_${n}})
    endforeach()
    run("orvparam" ${WINE} ${ORVPARAM} write ${export} ${values})
  endforeach()
endif()

string(REPLACE "|" ";" dll_dirs "${DLL_DIRS}")
set(search "")
foreach(dir IN LISTS dll_dirs)
  windows_path(${dir} dir)
  list(APPEND search "${dir}")
endforeach()
# Wine adds WINEPATH to the PATH of its programs, where the script's koffi.load() finds
# the DLLs by file name; NODE_PATH is where require() finds koffi.
set(ENV{WINEPATH} "${search}")
windows_path(${MODULES} modules)
set(ENV{NODE_PATH} "${modules}")

string(REPLACE "|" ";" script_args "${ARGS}")
string(REPLACE "|" ";" libraries "${LIBRARIES}")
set(args "")
foreach(arg IN LISTS script_args)
  # --name=/path and LIBRARY=/path name paths of this machine.
  if(arg MATCHES "^([^=]*=)(/.*)$")
    windows_path("${CMAKE_MATCH_2}" p)
    set(arg "${CMAKE_MATCH_1}${p}")
  endif()
  list(APPEND args "${arg}")
endforeach()
foreach(library IN LISTS libraries)
  string(REGEX MATCH "^([^=]*)=(.*)$" library "${library}")
  set(list_file ${OUT}.${CMAKE_MATCH_1}.list)
  windows_path("${CMAKE_MATCH_2}" dll)
  execute_process(COMMAND ${WINE} ${ORVCALL} --list ${dll} RESULT_VARIABLE status
    OUTPUT_FILE ${list_file} ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "orvcall --list ${dll} failed (exit status ${status}):\n${err}")
  endif()
  windows_path(${list_file} table)
  list(APPEND args "--table-${CMAKE_MATCH_1}=${table}")
endforeach()
windows_path(${SCRIPT} script)
windows_path(${OUT} out_file)
file(REMOVE ${OUT})
run("" ${WINE} ${NODE} ${script} --out=${out_file} ${args})

if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "Node.js wrote no result file ${OUT} (exit status ${status}):\n${output}")
endif()
file(READ ${OUT} result)
string(REPLACE "\r\n" "\n" result "${result}")
message("${result}")
if(NOT result MATCHES "(^|\n)([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped\n$")
  message(FATAL_ERROR "the result file has no closing tally (exit status ${status})\n${output}")
endif()
if(NOT CMAKE_MATCH_3 EQUAL 0 OR CMAKE_MATCH_2 EQUAL 0 OR NOT status EQUAL 0)
  message(FATAL_ERROR "${CMAKE_MATCH_2} passed, ${CMAKE_MATCH_3} failed, exit status ${status}\n"
    "${output}")
endif()
