# orvparam where the user lacks the rights, and where others may write. DIR/locked/ holds a file and may not be written:
# write is refused with the folder named and --dir suggested, --force or not, and never
# with a hint that --force would help; DIR/secret.dat may not be read: show gives the
# system's reason; in a sticky folder another user's file is refused with the owner named
# as the one who may replace it, and a write there notes the folder open to all; links
# that nobody plants there are refused when root writes. Root may do all the rest, so as
# root the tool runs as nobody.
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

# A write into FOLDER is refused with PATTERN, with --force and without, and its file is
# left as it was ("x\n").
function(expect_refused_write folder pattern)
  foreach(force "" --force)
    expect(1 "${pattern}" write RECOVER21 1 2 3 4 5 6 7 8 --dir ${folder} ${force})
  endforeach()
  file(READ ${folder}/scanfu21.dat kept)
  if(NOT kept STREQUAL "x\n")
    fail("the refused write changed ${folder}/scanfu21.dat")
  endif()
endfunction()

expect_refused_write(${DIR}/locked "the folder [^\n]*locked/ is not writable by you, so no file can be replaced there, --force or not; nothing was written \\(name a folder you may write with --dir, or get the right to write this one\\)")
expect(1 "cannot open [^\n]*secret.dat: Permission denied; RECOVER21 reads it as an empty file"
  show RECOVER21 --file ${DIR}/secret.dat)

# DIR/sticky/ is writable by all with the sticky bit, as /tmp is, and its file belongs to
# the user who runs the test: only that user may replace it, which needs the tool to run as
# somebody else (nobody, when the test runs as root).
if(as_user)
  file(MAKE_DIRECTORY ${DIR}/sticky)
  file(WRITE ${DIR}/sticky/scanfu21.dat "x\n")
  execute_process(COMMAND chmod 1777 ${DIR}/sticky)
  expect_refused_write(${DIR}/sticky "[^\n]*sticky/scanfu21.dat belongs to another user, and its folder [^\n]*sticky/ has the sticky bit \\(mode 1777\\), where only a file's owner may replace it, --force or not; nothing was written \\(ask its owner to replace or remove it, or name another folder with --dir\\)")
  expect(0 "^wrote [^\n]*sticky/scanfu22.dat\nnote: the folder [^\n]*sticky/ is writable by all users \\(mode 1777\\)" write RECOVER22 1 2 3 4 5 6 7 8 --dir ${DIR}/sticky)
  expect(0 "note: the folder [^\n]*sticky/? is writable by all users" show RECOVER22 --dir ${DIR}/sticky)
else()
  message("the sticky folder's row is left out: it needs another user's file, so root")
endif()

# The links another user plants in a sticky folder of all, as root sees them: one to a file
# of root's, and one to where no file is yet. Root follows neither, and writes nothing.
if(as_user AND uid STREQUAL "0")
  file(MAKE_DIRECTORY ${DIR}/planted)
  execute_process(COMMAND chmod 1777 ${DIR}/planted)
  file(WRITE ${DIR}/roots.dat "x\n")
  foreach(link IN ITEMS "scanfu23.dat>roots.dat" "scanfu24.dat>made-by-root.dat")
    string(REPLACE ">" ";" link "${link}")
    list(GET link 0 name)
    list(GET link 1 target)
    execute_process(COMMAND ${as_user} ln -s ${DIR}/${target} ${DIR}/planted/${name}
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      fail("nobody cannot make a link in ${DIR}/planted")
    endif()
  endforeach()
  set(as_user "")  # root writes
  expect(1 "planted/scanfu23.dat is a symbolic link to [^\n]*roots.dat, owned by nobody \\(uid 65534\\), in the folder [^\n]*planted/ \\(mode 1777, owner root \\(uid 0\\)\\) that other users may write: such a link is followed only when it belongs to you or to the folder's owner; nothing was written \\(remove the link, or replace it with one of your own, or name another folder with --dir\\)"
    write RECOVER23 1 2 3 4 5 6 7 8 --dir ${DIR}/planted)
  expect(1 "planted/scanfu24.dat is a symbolic link to [^\n]*made-by-root.dat, owned by nobody"
    write RECOVER24 1 2 3 4 5 6 7 8 --dir ${DIR}/planted --force)
  file(READ ${DIR}/roots.dat kept)
  if(NOT kept STREQUAL "x\n" OR EXISTS ${DIR}/made-by-root.dat)
    fail("a write through a link that nobody planted reached its target")
  endif()
else()
  message("the planted links' rows are left out: they need root, and another user to plant them")
endif()
give_back_rights()
