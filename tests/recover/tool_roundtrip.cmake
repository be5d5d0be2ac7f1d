# orvparam write, then orvparam show, then orvcall --cases on the same file; each must
# succeed. EMULATOR (Wine, in the Windows build) runs the programs when it is set.
set(values -2147483648 2147483647 -1 0 1 -999999 999999 42)
file(MAKE_DIRECTORY ${HOST_DIR})

function(run expect)
  execute_process(COMMAND ${EMULATOR} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  message("${out}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "exit status ${status}: ${ARGN}")
  endif()
  if(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "output does not match '${expect}'")
  endif()
endfunction()

run("wrote" ${ORVPARAM} write RECOVER23 ${values} --dir ${DIR})
run("line 1: -2147483648\n.*line 8: 42\nwell-formed" ${ORVPARAM} show RECOVER23 --dir ${DIR})
run(" 0 failed" ${ORVCALL} --cases ${LIBRARY} ${CASES})
