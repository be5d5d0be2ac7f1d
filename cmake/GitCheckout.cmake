# orv_is_git_checkout(GIT SOURCE_DIR OUT): sets OUT to TRUE when SOURCE_DIR is the top of a
# git checkout of its own, FALSE otherwise. A source tree unpacked inside some other
# checkout must not take that one's commit or time. Used at configure time and by CPack,
# so it includes nothing.
function(orv_is_git_checkout git source_dir out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT git)
    return()
  endif()
  execute_process(COMMAND ${git} -C ${source_dir} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    return()
  endif()
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${source_dir}" source)
  if(top STREQUAL source)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()
