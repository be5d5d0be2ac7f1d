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

# A staged install (DESTDIR, as distribution packaging makes one) lays out the same files
# under DESTDIR, SHA256SUMS included.
set(staged ${PREFIX}-staged)
file(REMOVE_RECURSE ${staged})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${staged}
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /opt/orv
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "DESTDIR=${staged} cmake --install ${BUILD_DIR} --prefix /opt/orv failed")
endif()
orv_expect_files(${staged}/opt/orv "${FILES}" "the staged installation in ${staged}")
orv_expect_sums(${staged}/opt/orv "the staged installation in ${staged}")
