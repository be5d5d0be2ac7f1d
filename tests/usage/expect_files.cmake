# orv_expect_files(TOP FILES WHAT) : fails, naming WHAT, unless every path of FILES
# (relative, separated by '|') exists below TOP.
function(orv_expect_files top files what)
  string(REPLACE "|" ";" files "${files}")
  set(missing "")
  foreach(f IN LISTS files)
    if(NOT EXISTS ${top}/${f})
      list(APPEND missing ${f})
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "${what} lacks: ${missing}")
  endif()
endfunction()
