# Checks that a copy of the ufunc loops (python/src/sig_loops.cpp) defines nothing that
# another copy, compiled for other instructions, could stand in for at link time: every
# external symbol it defines is its entry point or lies in the copy's own namespace.
#   -DNM=nm -DOBJECTS=a.o;b.o -DCOPY=avx2
execute_process(COMMAND ${NM} -C --defined-only --extern-only ${OBJECTS}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${OBJECTS}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(foreign "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    set(symbol "${CMAKE_MATCH_1}")
    # DW.ref.* are the unwinder's references to the personality routine: data, the same in all.
    if(NOT symbol MATCHES "orv_loops_${COPY}::" AND NOT symbol MATCHES "^orv_sig_loops_${COPY}\\(\\)$"
       AND NOT symbol MATCHES "^DW\\.ref\\.")
      list(APPEND foreign "${symbol}")
    endif()
  endif()
endforeach()
if(foreign)
  string(REPLACE ";" "\n  " foreign "${foreign}")
  message(FATAL_ERROR "the ${COPY} copy of the loops defines symbols outside its namespace, "
    "which the linker may merge with another copy's:\n  ${foreign}")
endif()
message(STATUS "the ${COPY} copy defines only its own symbols")
