# cmake -P run_compare.cmake : runs a program (under EMULATOR when given) and fails unless
# what it prints is exactly the file EXPECTED. Line ends CR LF count as LF, since a Windows
# program writes text that way.
#   -DCOMMAND=program|arg|...  -DEXPECTED=file  [-DEMULATOR=wine]
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${EMULATOR} ${command}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "\r\n" "\n" out "${out}")
file(READ ${EXPECTED} want)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${command} exited with ${rc}\n${out}${err}")
endif()
if(NOT out STREQUAL want)
  message(FATAL_ERROR "${command} printed\n${out}\ninstead of\n${want}")
endif()
