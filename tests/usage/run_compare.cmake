# cmake -P run_compare.cmake : runs a program (under EMULATOR when given) and fails unless
# what it prints is exactly the file EXPECTED. Line ends CR LF count as LF, since a Windows
# program writes text that way.
#   -DCOMMAND=program|arg|...  -DEXPECTED=file  [-DEMULATOR=wine]
string(REPLACE "|" ";" command "${COMMAND}")
# Output goes to files, not pipes: Wine leaves helper processes holding a pipe open for
# seconds after the program itself has ended.
string(MD5 id "${COMMAND}")
set(out_file ${CMAKE_CURRENT_BINARY_DIR}/run_compare_${id}.out)
set(err_file ${CMAKE_CURRENT_BINARY_DIR}/run_compare_${id}.err)
execute_process(COMMAND ${EMULATOR} ${command}
  OUTPUT_FILE ${out_file} ERROR_FILE ${err_file} RESULT_VARIABLE rc)
file(READ ${out_file} out)
file(READ ${err_file} err)
file(REMOVE ${out_file} ${err_file})
string(REPLACE "\r\n" "\n" out "${out}")
file(READ ${EXPECTED} want)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${command} exited with ${rc}\n${out}${err}")
endif()
if(NOT out STREQUAL want)
  message(FATAL_ERROR "${command} printed\n${out}\ninstead of\n${want}")
endif()
