# What `cmake --install` lays out, and the CMake package "orv" that other projects find:
#
#   bin/      the libraries (ORVSIG32.dll, ORVREC32.dll or libORVSIG32.so, libORVREC32.so),
#             orvcall and orvparam: everything that is run or loaded by file name
#   lib/      on Windows the import libraries (libORVSIG32.dll.a) and the .def files:
#             ORVSIG32.def as the DLL exports it and, on 32-bit Windows, ORVSIG32-stdcall.def
#             with the decorated names for making an import library with another toolchain
#   lib/cmake/orv/  the package: find_package(orv) gives orv::ORVSIG32, orv::ORVREC32
#             and orv::orvcall, and the build's caller codes (orvConfig.cmake.in)
#   include/  orvsig32.h, orvrec32.h, printed from the export tables (bindings/)
#   lib/cmake/orv/orv_exports.json  the export tables, for programs that do not read C++
#   docs/, examples/, LICENSE: as in the source tree, so that their links hold in both; the
#             C#, VBA and ctypes declarations of examples/ printed from the export tables
#   README.md  the installation's own README (package-README.md.in)
#   SHA256SUMS the SHA-256 of every other file installed, as sha256sum writes them
#   lib/cmake/orv/orv-build.txt  which build this is (win32, win64, Linux-x86_64, ...)
#
# One folder holds one build. A second install of another build into the same folder would
# overwrite README.md and the CMake package with its own and leave the first build's
# libraries beside them, so it is refused before anything is copied (the first install
# rule); a build of the same kind may install over its own kind.
#
# The libraries go to bin/ on every platform: hosts load them by file name, next to the
# tools that call them, and the package records where they are for linking.

include(CMakePackageConfigHelpers)

# The name of this kind of build, in the installation's marker and the package's file name.
if(WIN32)
  if(ORV_IS_X86_32)
    set(ORV_SYSTEM_NAME win32)
  else()
    set(ORV_SYSTEM_NAME win64)
  endif()
else()
  set(ORV_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(ORV_BUILD_MARKER lib/cmake/orv/orv-build.txt)

install(CODE "set(orv_system_name \"${ORV_SYSTEM_NAME}\")
set(orv_build_marker \"${ORV_BUILD_MARKER}\")")
install(CODE [[
  set(orv_top "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(orv_there "")
  if(EXISTS "${orv_top}/${orv_build_marker}")
    file(STRINGS "${orv_top}/${orv_build_marker}" orv_there LIMIT_COUNT 1)
  elseif(EXISTS "${orv_top}/lib/cmake/orv/orvConfig.cmake")
    set(orv_there "an earlier")
  endif()
  if(NOT orv_there STREQUAL "" AND NOT orv_there STREQUAL orv_system_name)
    message(FATAL_ERROR "${orv_top} already holds the ${orv_there} installation of orv; "
      "this build is ${orv_system_name}, and installing it there would overwrite that one's "
      "README.md and CMake package. Install each build into a folder of its own "
      "(cmake --install BUILD --prefix ANOTHER-FOLDER), or remove the other first.")
  endif()
]])

set(ORV_INSTALL_CMAKEDIR lib/cmake/orv)
set(ORV_COMPONENTS "")

# orv_install_export_library(TARGET HEADER)
function(orv_install_export_library target header)
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:include>)
  install(TARGETS ${target} EXPORT orvTargets
    RUNTIME DESTINATION bin
    LIBRARY DESTINATION bin
    ARCHIVE DESTINATION lib)
  install(FILES ${header} DESTINATION include)
  if(WIN32)
    get_target_property(def ${target} ORV_DEF_FILE)
    get_target_property(stdcall_def ${target} ORV_STDCALL_DEF_FILE)
    install(FILES ${def} DESTINATION lib RENAME ${target}.def)
    if(stdcall_def)
      install(FILES ${stdcall_def} DESTINATION lib)
    endif()
  endif()
  set(ORV_COMPONENTS ${ORV_COMPONENTS} ${target} PARENT_SCOPE)
endfunction()

orv_install_export_library(ORVSIG32 ${ORV_GENERATED_INCLUDE_DIR}/orvsig32.h)
orv_install_export_library(ORVREC32 ${ORV_GENERATED_INCLUDE_DIR}/orvrec32.h)

install(TARGETS orvcall orvparam EXPORT orvTargets RUNTIME DESTINATION bin)

install(EXPORT orvTargets NAMESPACE orv:: DESTINATION ${ORV_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/orvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/orvConfig.cmake
  INSTALL_DESTINATION ${ORV_INSTALL_CMAKEDIR})
# A package built for 32-bit Windows is not offered to a 64-bit project: the version file
# compares the pointer size. One built for another system is refused by orvConfig.cmake.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/orvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/orvConfig.cmake ${PROJECT_BINARY_DIR}/orvConfigVersion.cmake
  DESTINATION ${ORV_INSTALL_CMAKEDIR})

# The source tree's README is about building; an installation gets one about what it
# holds and how to call it, with this build's file names, caller codes and parameter folder.
set(ORV_SIG_FILE $<TARGET_FILE_NAME:ORVSIG32>)
set(ORV_REC_FILE $<$<TARGET_EXISTS:ORVREC32>:$<TARGET_FILE_NAME:ORVREC32>>)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-README.md.in
  ${PROJECT_BINARY_DIR}/package-README.md.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package-README.md
  INPUT ${PROJECT_BINARY_DIR}/package-README.md.in)
install(FILES ${PROJECT_BINARY_DIR}/package-README.md DESTINATION . RENAME README.md)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION docs FILES_MATCHING PATTERN "*.md"
  PATTERN "*.png")
# The examples, their templates replaced by the declarations printed from them (bindings/).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples PATTERN "*.in" EXCLUDE)
install(FILES ${ORV_BINDINGS_DIR}/Orv.cs DESTINATION examples/csharp)
install(FILES ${ORV_BINDINGS_DIR}/Orv.bas DESTINATION examples/vba)
install(FILES ${ORV_BINDINGS_DIR}/orvsig32_ctypes.py DESTINATION examples/python)
install(FILES ${ORV_BINDINGS_DIR}/orv_exports.json DESTINATION ${ORV_INSTALL_CMAKEDIR})

file(WRITE ${PROJECT_BINARY_DIR}/orv-build.txt "${ORV_SYSTEM_NAME}\n")
get_filename_component(_orv_marker_dir ${ORV_BUILD_MARKER} DIRECTORY)
install(FILES ${PROJECT_BINARY_DIR}/orv-build.txt DESTINATION ${_orv_marker_dir})

# Last: SHA256SUMS, the hash of every file this install wrote, relative to the top and in
# sorted order, so that `sha256sum -c SHA256SUMS` in the top folder (of an installation or
# an unpacked package) checks every file against what was built.
install(CODE [[
  # The manifest names each file under the prefix, without the DESTDIR of a staged
  # install; the files themselves are under DESTDIR.
  set(orv_top "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(orv_sums_file "${orv_top}/SHA256SUMS")
  set(orv_names "")
  foreach(orv_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    file(RELATIVE_PATH orv_name "${CMAKE_INSTALL_PREFIX}" "${orv_file}")
    if(NOT orv_name STREQUAL "SHA256SUMS")
      list(APPEND orv_names "${orv_name}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES orv_names)
  list(SORT orv_names)
  set(orv_sums "")
  foreach(orv_name IN LISTS orv_names)
    file(SHA256 "${orv_top}/${orv_name}" orv_hash)
    string(APPEND orv_sums "${orv_hash}  ${orv_name}\n")
  endforeach()
  message(STATUS "Installing: ${orv_sums_file}")
  file(WRITE "${orv_sums_file}" "${orv_sums}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${orv_sums_file}")
]])
