# orvparam where the user lacks the rights. DIR/locked/ holds a file and may not be written:
# write is refused with the folder named and --dir suggested, --force or not, and never
# with a hint that --force would help; DIR/secret.dat may not be read: show gives the
# system's reason. Root may do all of it, so as root the tool runs as nobody.
# The rights come back before the script ends, failed or not, so that the build tree can
# be removed; and before it starts, after a run that was killed.
function(give_back_rights)
  if(EXISTS ${DIR}/locked)
    file(CHMOD ${DIR}/locked PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endif()
endfunction()
function(fail message)
  give_back_rights()
  message(FATAL_ERROR "${message}")
endfunction()
give_back_rights()
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/locked)
file(WRITE ${DIR}/locked/scanfu21.dat "x\n")
file(WRITE ${DIR}/secret.dat "x\n")
file(CHMOD ${DIR}/locked PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
file(CHMOD ${DIR}/secret.dat PERMISSIONS OWNER_WRITE)

set(as_user "")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv)
  if(NOT SETPRIV)
    message("skipped: running as root without setpriv to drop the rights")
    give_back_rights()
    return()
  endif()
  set(as_user ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups)
  execute_process(COMMAND ${as_user} ${ORVPARAM} --version RESULT_VARIABLE rc OUTPUT_QUIET
    ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message("skipped: nobody cannot run ${ORVPARAM}")
    give_back_rights()
    return()
  endif()
endif()

function(expect status pattern)
  execute_process(COMMAND ${as_user} ${ORVPARAM} ${ARGN} RESULT_VARIABLE got
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("${out}")
  if(NOT got EQUAL status)
    fail("exit status ${got}, not ${status}: orvparam ${ARGN}")
  endif()
  if(NOT out MATCHES "${pattern}")
    fail("output does not match '${pattern}'")
  endif()
  if(out MATCHES "--force replaces")
    fail("--force is suggested where it cannot help")
  endif()
endfunction()

set(refused "the folder [^\n]*locked/ is not writable by you, so no file can be replaced there, --force or not; nothing was written \\(name a folder you may write with --dir, or get the right to write this one\\)")
foreach(force "" --force)
  expect(1 "${refused}" write RECOVER21 1 2 3 4 5 6 7 8 --dir ${DIR}/locked ${force})
endforeach()
file(READ ${DIR}/locked/scanfu21.dat kept)
if(NOT kept STREQUAL "x\n")
  fail("the refused write changed the file")
endif()
expect(1 "cannot open [^\n]*secret.dat: Permission denied; RECOVER21 reads it as an empty file"
  show RECOVER21 --file ${DIR}/secret.dat)
give_back_rights()
