# Runs COMMAND (one string, split like a shell command line) and checks its exit code against
# EXIT and its output (stdout and stderr together) against the regular expression OUTPUT.
# FRESH, when given, is a folder removed first, so the command starts from nothing. With
# STDOUT the standard output goes to that file instead (/dev/full, say), and only standard
# error is matched.
if(FRESH)
  file(REMOVE_RECURSE "${FRESH}")
endif()
separate_arguments(command UNIX_COMMAND "${COMMAND}")
if(STDOUT)
  execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_FILE ${STDOUT} ERROR_VARIABLE err)
  set(out "")
else()
  execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
set(all "${out}${err}")
if(NOT rc STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit code ${rc}, expected ${EXIT}, from: ${COMMAND}\n${all}")
endif()
if(NOT all MATCHES "${OUTPUT}")
  message(FATAL_ERROR "output does not match '${OUTPUT}', from: ${COMMAND}\n${all}")
endif()
