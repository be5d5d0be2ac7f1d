# CPack: `cpack` in a build folder packs what `cmake --install` lays out (Install.cmake):
# a ZIP for Windows (SYSTEM win32 or win64), a .tar.gz natively, named orv-VERSION-SYSTEM.

set(CPACK_PACKAGE_NAME orv)
set(CPACK_PACKAGE_VENDOR "orv")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package holds the installation's SHA256SUMS (Install.cmake), which lists every other
# file of the package.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SYSTEM_NAME ${ORV_SYSTEM_NAME})
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
# The same files give the same package bytes: after CPack has made a package,
# ReproduciblePackage.cmake rewrites it with sorted entries, one time and no owner.
find_package(Python3 COMPONENTS Interpreter)
find_package(Git QUIET)
set(CPACK_ORV_PYTHON "${Python3_EXECUTABLE}")
set(CPACK_ORV_GIT "${GIT_EXECUTABLE}")
set(CPACK_ORV_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/ReproduciblePackage.cmake)
include(CPack)
