# cmake -P package.cmake : makes the build's package with CPack, unpacks it into a fresh
# folder, checks its files, its SHA256SUMS and that every relative link of its Markdown
# pages resolves inside it.
#   -DCPACK=cpack -DCONFIG=CPackConfig.cmake -DOUT=folder -DNAME=orv-1.0.0-win32
#   -DARCHIVE=zip|tar.gz -DFILES=relative|paths|... -DPYTHON=python3
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${OUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(archive ${OUT}/${NAME}.${ARCHIVE})
if(NOT rc EQUAL 0 OR NOT EXISTS ${archive})
  message(FATAL_ERROR "cpack did not make ${archive}:\n${out}")
endif()
file(MAKE_DIRECTORY ${OUT}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive}
  WORKING_DIRECTORY ${OUT}/unpacked RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${archive}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/expect_files.cmake)
orv_expect_files(${OUT}/unpacked/${NAME} "${FILES}" "${archive}")
orv_expect_sums(${OUT}/unpacked/${NAME} "${archive}")
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/markdown_links.py
  ${OUT}/unpacked/${NAME} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "links in ${archive} that do not resolve:\n${err}")
endif()
message(STATUS "${out}")
