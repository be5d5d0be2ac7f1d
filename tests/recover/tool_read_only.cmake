# orvparam write over a read-only file: refused with exit status 1 and the file untouched;
# with --force replaced, and still read-only, so the next write is refused again. DIR is
# the folder as the tool names it, HOST_DIR the same folder here; EMULATOR (Wine, in the
# Windows build) runs the tool when it is set. Wine shows a file that no one may write as
# one with the read-only attribute.
file(REMOVE_RECURSE ${HOST_DIR})
file(MAKE_DIRECTORY ${HOST_DIR})
set(path ${HOST_DIR}/scanfu22.dat)

function(write status expect)
  # Into a file, not a pipe: a Wine server that the command starts holds a pipe open for
  # seconds after the program has ended.
  set(log ${CMAKE_CURRENT_BINARY_DIR}/tool_read_only.out)
  execute_process(COMMAND ${EMULATOR} ${ORVPARAM} write RECOVER22 ${ARGN} --dir ${DIR}
    RESULT_VARIABLE got OUTPUT_FILE ${log} ERROR_FILE ${log})
  file(READ ${log} out)
  message("${out}")
  if(NOT got EQUAL status)
    message(FATAL_ERROR "exit status ${got}, not ${status}: write RECOVER22 ${ARGN}")
  endif()
  if(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "output does not match '${expect}'")
  endif()
  # Refused or not, no temporary file is left beside the file.
  file(GLOB left RELATIVE ${HOST_DIR} ${HOST_DIR}/* ${HOST_DIR}/.*)
  if(NOT left STREQUAL "scanfu22.dat")
    message(FATAL_ERROR "the folder holds ${left}, not scanfu22.dat alone")
  endif()
endfunction()

write(0 "wrote" 1 2 3 4 5 6 7 8)
file(READ ${path} first HEX)
file(CHMOD ${path} PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
set(refused "scanfu22.dat is read-only[^\n]*; it is unchanged \\(--force replaces it\\)")
write(1 "${refused}" 8 7 6 5 4 3 2 1)
file(READ ${path} now HEX)
if(NOT now STREQUAL first)
  message(FATAL_ERROR "the refused write changed the file")
endif()
write(0 "wrote" 8 7 6 5 4 3 2 1 --force)
file(READ ${path} now HEX)
if(now STREQUAL first)
  message(FATAL_ERROR "write --force left the old file")
endif()
write(1 "${refused}" 1 2 3 4 5 6 7 8)
