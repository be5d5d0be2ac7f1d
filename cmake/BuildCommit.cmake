# The commit the build is made from: the full hash of HEAD when the source tree is a git
# checkout of its own, else "unknown" (an unpacked source archive, a copy). The tools print
# it with --version and the DLLs carry it in their version resources, so that a deployed
# file names the commit to rebuild and compare. Only the commit is recorded, never a setting.
#
# ORV_BUILD_COMMIT may be given on the command line (-DORV_BUILD_COMMIT=...) by a build made
# from a copy of a checkout, so that the copy records the commit it was copied from.

if(NOT DEFINED ORV_BUILD_COMMIT)
  set(_orv_commit "unknown")
  find_package(Git QUIET)
  include(${CMAKE_CURRENT_LIST_DIR}/GitCheckout.cmake)
  orv_is_git_checkout("${GIT_EXECUTABLE}" ${PROJECT_SOURCE_DIR} _orv_is_checkout)
  if(_orv_is_checkout)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse HEAD
      OUTPUT_VARIABLE _orv_head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
      RESULT_VARIABLE _orv_rc)
    if(_orv_rc EQUAL 0 AND _orv_head MATCHES "^[0-9a-f]+$")
      set(_orv_commit "${_orv_head}")
    endif()
    # Configure again when HEAD moves, so that the recorded commit follows it: HEAD, the
    # branch it names and the packed refs, wherever git keeps them (a worktree keeps its
    # HEAD apart from the branches).
    set(_orv_watch HEAD packed-refs)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} symbolic-ref -q HEAD
      OUTPUT_VARIABLE _orv_ref OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_orv_ref)
      list(APPEND _orv_watch "${_orv_ref}")
    endif()
    foreach(_orv_name IN LISTS _orv_watch)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse
          --path-format=absolute --git-path ${_orv_name}
        OUTPUT_VARIABLE _orv_path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(_orv_path AND EXISTS "${_orv_path}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_orv_path}")
      endif()
    endforeach()
  endif()
  set(ORV_BUILD_COMMIT_VALUE "${_orv_commit}")
else()
  if(NOT ORV_BUILD_COMMIT MATCHES "^([0-9a-f]+|unknown)$")
    message(FATAL_ERROR "ORV_BUILD_COMMIT is '${ORV_BUILD_COMMIT}': give a commit hash "
      "in lower-case hex, or 'unknown'")
  endif()
  set(ORV_BUILD_COMMIT_VALUE "${ORV_BUILD_COMMIT}")
endif()

configure_file("${CMAKE_CURRENT_LIST_DIR}/orv_build_info.h.in"
  "${ORV_GENERATED_DIR}/orv_build_info.h" @ONLY)
add_library(orv_build_info INTERFACE)
target_include_directories(orv_build_info INTERFACE "${ORV_GENERATED_DIR}")
