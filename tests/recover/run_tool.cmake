# Runs TOOL with the space-separated ARGS and fails unless it exits with STATUS and its
# output (standard output and error together) matches the regular expression EXPECT. With
# STDOUT the standard output goes to that file instead, and only standard error is matched.
separate_arguments(args UNIX_COMMAND "${ARGS}")
if(STDOUT)
  execute_process(COMMAND ${TOOL} ${args} RESULT_VARIABLE status OUTPUT_FILE ${STDOUT}
    ERROR_VARIABLE out)
else()
  execute_process(COMMAND ${TOOL} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
endif()
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, not ${STATUS}; output:\n${out}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match '${EXPECT}':\n${out}")
endif()
