# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS, set in
# Packaging.cmake): rewrites each .zip and .tar.gz of CPACK_PACKAGE_FILES with normalise_archive.py,
# so that the same files give the same package bytes whoever packs them, in whichever folder,
# under whichever umask and time zone, and at whatever time. CPack itself writes the
# entries in the order the file system lists them, with the packer's owner, the umask's
# folder modes and, for a zip, a local time.
#
# Every entry gets one time: SOURCE_DATE_EPOCH when it is set; else the commit time of the
# source tree's HEAD when the source tree is a git checkout of its own; else a fixed time,
# 1980-01-01 00:00:00 UTC, the earliest a zip can hold.
#
# Variables from CPackConfig.cmake: CPACK_ORV_PYTHON (a Python 3 interpreter, or empty),
# CPACK_ORV_GIT (git, or empty), CPACK_ORV_SOURCE_DIR.

set(fixed_epoch 315532800)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${epoch}': it must be a whole number of seconds")
  endif()
  set(epoch_from "SOURCE_DATE_EPOCH")
else()
  set(epoch ${fixed_epoch})
  set(epoch_from "the fixed time")
  include(${CMAKE_CURRENT_LIST_DIR}/GitCheckout.cmake)
  orv_is_git_checkout("${CPACK_ORV_GIT}" ${CPACK_ORV_SOURCE_DIR} is_checkout)
  if(is_checkout)
    execute_process(COMMAND ${CPACK_ORV_GIT} -C ${CPACK_ORV_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(epoch ${commit_time})
      set(epoch_from "the commit time of HEAD")
    endif()
  endif()
endif()

set(archives "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(zip|tar\\.gz)$")
    list(APPEND archives ${package})
  else()
    message(STATUS "${package}: left as CPack wrote it (only .zip and .tar.gz are rewritten)")
  endif()
endforeach()
if(NOT archives)
  return()
endif()
if(NOT CPACK_ORV_PYTHON)
  message(FATAL_ERROR "Packing needs Python 3, to write the archive the same way on every "
    "machine: install python3 and configure the build again")
endif()
execute_process(COMMAND ${CPACK_ORV_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/normalise_archive.py
    ${epoch} ${archives}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "normalise_archive.py failed on ${archives}")
endif()
message(STATUS "Package entries sorted, owned by 0:0, timed ${epoch} (${epoch_from})")
