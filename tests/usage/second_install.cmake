# cmake -P second_install.cmake : one folder holds one build. Installing the build BUILD_DIR
# twice into a fresh PREFIX works (the same kind over itself); installing it into a folder
# that holds another kind of build (its marker says OTHER) is refused with a message that
# says to use a folder of its own, and writes nothing there.
#   -DBUILD_DIR=...  -DPREFIX=...  -DMARKER=lib/cmake/orv/orv-build.txt
foreach(round 1 2)
  if(round EQUAL 1)
    file(REMOVE_RECURSE ${PREFIX})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install ${round} of the same build into ${PREFIX} failed:\n${err}")
  endif()
endforeach()

set(other ${PREFIX}-other)
file(REMOVE_RECURSE ${other})
file(WRITE ${other}/${MARKER} "Other-system\n")
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${other}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "installing over the Other-system build was not refused:\n${out}${err}")
endif()
if(NOT said MATCHES "already holds the Other-system installation of orv" OR
   NOT said MATCHES "Install each build into a folder of its own")
  message(FATAL_ERROR "the refusal does not say what to do:\n${out}${err}")
endif()
file(GLOB_RECURSE written RELATIVE ${other} ${other}/*)
if(NOT written STREQUAL MARKER)
  message(FATAL_ERROR "the refused install wrote into ${other}: ${written}")
endif()
