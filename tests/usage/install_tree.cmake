# cmake -P install_tree.cmake : installs the build BUILD_DIR into a fresh PREFIX and checks
# that the files a user of the installation needs are where the documentation says.
#   -DBUILD_DIR=...  -DPREFIX=...  -DFILES=relative|paths|...
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/expect_files.cmake)
orv_expect_files(${PREFIX} "${FILES}" "the installation in ${PREFIX}")
orv_expect_sums(${PREFIX} "the installation in ${PREFIX}")
