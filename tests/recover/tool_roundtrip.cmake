# orvparam write, then orvparam show, then orvcall --cases on the same file; each must
# succeed. Then the file with an empty line, which orvparam never writes, in the middle and
# as the eighth: show calls it a hand edit and the file not well-formed. EMULATOR (Wine, in
# the Windows build) runs the programs when it is set.
set(values -2147483648 2147483647 -1 0 1 -999999 999999 42)
file(MAKE_DIRECTORY ${HOST_DIR})

function(run expect)
  run_with_status(0 "${expect}" ${ARGN})
endfunction()

function(run_with_status want expect)
  # Into a file, not a pipe: a Wine server that the command starts holds a pipe open for
  # seconds after the program has ended.
  set(log ${CMAKE_CURRENT_BINARY_DIR}/tool_roundtrip.out)
  execute_process(COMMAND ${EMULATOR} ${ARGN} RESULT_VARIABLE status OUTPUT_FILE ${log}
    ERROR_FILE ${log})
  file(READ ${log} out)
  message("${out}")
  if(NOT status EQUAL want)
    message(FATAL_ERROR "exit status ${status}: ${ARGN}")
  endif()
  if(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "output does not match '${expect}'")
  endif()
endfunction()

run("wrote" ${ORVPARAM} write RECOVER23 ${values} --dir ${DIR})
run("line 1: -2147483648\n.*line 8: 42\nwell-formed" ${ORVPARAM} show RECOVER23 --dir ${DIR})
run(" 0 failed" ${ORVCALL} --cases ${LIBRARY} ${CASES})

# Where each line starts in the file as written: lines 1 to 8, then the end.
file(READ ${HOST_DIR}/scanfu23.dat text)
set(starts 0)
set(at 0)
foreach(n RANGE 1 8)
  string(SUBSTRING "${text}" ${at} -1 rest)
  string(FIND "${rest}" "\n" lf)
  math(EXPR at "${at} + ${lf} + 1")
  list(APPEND starts ${at})
endforeach()
list(GET starts 3 line4)
list(GET starts 4 line5)
list(GET starts 7 line8)
string(SUBSTRING "${text}" 0 ${line4} before4)
string(SUBSTRING "${text}" ${line5} -1 after4)
string(SUBSTRING "${text}" 0 ${line8} before8)
# BYTES, the file with line N empty, is shown as a hand edit and not well-formed.
function(check_empty_line n bytes)
  file(WRITE ${HOST_DIR}/edited.dat "${bytes}")
  run_with_status(1 "line ${n}: [^\n]*\n  error: an empty line, which orvparam never writes, so the file was edited by hand[^\n]*\n.*not well-formed: 1 problem\n"
    ${ORVPARAM} show RECOVER23 --file ${DIR}/edited.dat)
  file(REMOVE ${HOST_DIR}/edited.dat)
endfunction()
check_empty_line(4 "${before4}\n${after4}")
check_empty_line(8 "${before8}\n")
