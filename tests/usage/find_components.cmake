# cmake -P find_components.cmake : configures a small project that asks find_package(orv)
# for components, against the installation in PREFIX, in folders below BINARY. KNOWN is
# the installation's components as the package lists them ("ORVSIG32, ORVREC32"); SYSTEM
# the system it is built for, which the small project claims as its own.
#   -DPREFIX -DBINARY -DKNOWN -DSYSTEM
file(REMOVE_RECURSE ${BINARY})
file(WRITE ${BINARY}/source/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(find_orv LANGUAGES NONE)
find_package(orv REQUIRED ${FIND_ARGS})
message(STATUS "orv found; BOGUS found: [${orv_BOGUS_FOUND}]")
]=])

# Configures with find_package(orv REQUIRED ARGN...) and fails unless the exit status is
# STATUS (0 or 1) and the output has the words of EXPECT, however CMake wraps them.
function(check name status expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${BINARY}/source -B ${BINARY}/${name}
      -Dorv_DIR=${PREFIX}/lib/cmake/orv "-DFIND_ARGS=${ARGN}" -DCMAKE_SYSTEM_NAME=${SYSTEM}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT (rc EQUAL 0) EQUAL (status EQUAL 0))
    message(FATAL_ERROR "${name}: exit status ${rc}, not ${status}:\n${out}")
  endif()
  string(REGEX REPLACE "([][.()])" "\\\\\\1" expect "${expect}")
  string(REPLACE " " "[ \n]+" expect "${expect}")
  if(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "${name}: the output does not match '${expect}':\n${out}")
  endif()
endfunction()

check(unknown 1 "unknown component BOGUS; the components of this installation are ${KNOWN}"
  COMPONENTS BOGUS ORVSIG32)
check(two_unknown 1 "unknown components BOGUS, orvsig32; the components of this"
  COMPONENTS BOGUS ORVSIG32 orvsig32)
check(optional_unknown 0 "orv found; BOGUS found: []"
  COMPONENTS ORVSIG32 OPTIONAL_COMPONENTS BOGUS)
