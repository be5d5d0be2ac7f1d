# cmake -P commit_section.cmake : fails unless the shared library names the commit it was
# built from in its section .orv.commit, read as docs/install.md tells a user to read it.
#   -DREADELF=readelf -DLIBRARY=path -DNAME=ORVSIG32 -DVERSION=1.0.0 -DCOMMIT=hash|unknown
execute_process(COMMAND ${READELF} -p .orv.commit ${LIBRARY}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(want "${NAME} ${VERSION} commit ${COMMIT}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "\\] +${want}\n" OR err MATCHES "[Ww]arning")
  message(FATAL_ERROR "readelf -p .orv.commit ${LIBRARY} does not show '${want}':\n${out}${err}")
endif()
