# orv_add_export_library(TARGET DEF_FILE [WIN32_ENTRY symbol] [DESCRIPTION text]
#                        [WIN32_IMPORTS DLL:function,function...] SOURCES ...)
#
# A shared library that exports exactly the names of DEF_FILE and nothing else.
#  - Windows: TARGET.dll (no "lib" prefix), exporting the names of the .def file at its
#    ordinals, linked without the C runtime's start-up code so that the loader calls
#    WIN32_ENTRY directly, and with libgcc and libstdc++ static: the DLL needs no DLL but
#    the system's. Each DLL carries a version resource (product, file version from the
#    project version, and the commit built from: ProductVersion 1.0.0+COMMIT and the string
#    SourceCommit).
#    32-bit: the exports are stdcall with undecorated names, and the import library
#    resolves the stdcall names that a program compiled against the library's header
#    refers to (_SIG101@16) to the undecorated exports.
#    64-bit: there is one calling convention and no decoration, so the linker's own import
#    library serves.
#  - Elsewhere: libTARGET.so with a version script made from the same .def file, so the
#    dynamic symbol table holds exactly the exports, and the commit built from as a string
#    in the section .orv.commit (readelf -p .orv.commit libTARGET.so).
# DESCRIPTION is the file description of the version resource (by default TARGET).
# WIN32_IMPORTS is everything the DLL imports, one item a DLL, as objdump names them
# (KERNEL32.dll:CloseHandle,ReadFile); left out, the DLL imports nothing. Every library made
# here is listed in the global property ORV_EXPORT_LIBRARIES, from which the tests check
# each built library's exports and imports against these.

if(WIN32)
  enable_language(RC)
endif()
if(WIN32 AND ORV_IS_X86_32)
  find_program(ORV_DLLTOOL NAMES ${CMAKE_C_COMPILER_TARGET}-dlltool i686-w64-mingw32-dlltool dlltool
    REQUIRED)
endif()
set(ORV_PRODUCT_NAME "ORV trading signal and parameter recovery libraries")

function(orv_add_export_library target def_file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "WIN32_ENTRY;DESCRIPTION" "SOURCES;WIN32_IMPORTS")
  # The settings of the project whose top folder includes this file, read from there, so
  # that a project that takes this one in (bench/) makes its libraries the same way.
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  foreach(v PROJECT_VERSION PROJECT_VERSION_MAJOR PROJECT_VERSION_MINOR PROJECT_VERSION_PATCH
            ORV_PRODUCT_NAME ORV_IS_X86_32 ORV_BUILD_COMMIT_VALUE)
    get_directory_property(${v} DIRECTORY ${here}/.. DEFINITION ${v})
  endforeach()
  if(NOT arg_DESCRIPTION)
    set(arg_DESCRIPTION "${target}")
  endif()

  add_library(${target} SHARED ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE orv_flags)
  # A function defined with external linkage and no declaration before it is an error: an
  # export the header does not declare would get hidden visibility and silently be left
  # out of the library's dynamic symbols.
  target_compile_options(${target} PRIVATE -Werror=missing-declarations)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    ORV_DEF_FILE ${def_file}
    ORV_WIN32_IMPORTS "${arg_WIN32_IMPORTS}")
  set_property(GLOBAL APPEND PROPERTY ORV_EXPORT_LIBRARIES ${target})

  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target})
    target_sources(${target} PRIVATE ${def_file})
    target_link_options(${target} PRIVATE -nostartfiles -static-libgcc -static-libstdc++)
    if(ORV_IS_X86_32)
      # The entry is stdcall too, so its symbol carries the decoration; the exports do not.
      target_link_options(${target} PRIVATE
        "-Wl,-e,_${arg_WIN32_ENTRY}@12" -Wl,--enable-stdcall-fixup -Wl,--kill-at)
    else()
      target_link_options(${target} PRIVATE "-Wl,-e,${arg_WIN32_ENTRY}")
    endif()

    set(ORV_RC_TARGET ${target})
    set(ORV_RC_DESCRIPTION "${arg_DESCRIPTION}")
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file(${here}/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})

    if(ORV_IS_X86_32)
      # Replace the linker's import library, which holds only the undecorated names.
      set(stdcall_def "${CMAKE_CURRENT_BINARY_DIR}/${target}-stdcall.def")
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
          -DNM=${CMAKE_NM} -DDLLTOOL=${ORV_DLLTOOL} -DDEF=${def_file}
          "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>"
          -DDLL=$<TARGET_FILE_NAME:${target}> -DOUT_DEF=${stdcall_def}
          -DIMPLIB=$<TARGET_LINKER_FILE:${target}>
          -P ${here}/StdcallImportLibrary.cmake
        BYPRODUCTS ${stdcall_def}
        VERBATIM)
      set_target_properties(${target} PROPERTIES ORV_STDCALL_DEF_FILE ${stdcall_def})
    endif()
  else()
    orv_read_def(${def_file} exports)
    set(names "")
    foreach(e IN LISTS exports)
      string(REGEX REPLACE "@[0-9]+$" "" name "${e}")
      string(APPEND names "    ${name};\n")
    endforeach()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
    file(WRITE ${script} "{\n  global:\n${names}  local: *;\n};\n")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def_file})
    target_link_options(${target} PRIVATE "-Wl,--version-script=${script}" -Wl,--no-undefined)
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
      set(ORV_COMMIT_TARGET ${target})
      set(ORV_COMMIT_FILE ${CMAKE_SHARED_LIBRARY_PREFIX}${target}${CMAKE_SHARED_LIBRARY_SUFFIX})
      set(commit_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_commit.cpp")
      configure_file(${here}/build_commit_section.cpp.in ${commit_source} @ONLY)
      target_sources(${target} PRIVATE ${commit_source})
    endif()
  endif()
endfunction()

# orv_add_export_table(TARGET DEF_FILE)
# The interface target TARGET through which the libraries, the tools and the tests reach an
# export table (signal/exports.h, recover/exports.h). The .def file is the frozen record of
# the names and ordinals hosts bind; from it this makes <stem>_def.h, whose macro
# <STEM>_DEF_EXPORTS(X) expands to X(NAME, ORDINAL) for each export in the order listed,
# and the table checks its rows against that at compile time. So the two cannot drift, and
# a new export is one line of the .def file and one row of the table.
function(orv_add_export_table target def_file)
  orv_read_def(${def_file} exports)
  get_filename_component(stem ${def_file} NAME_WE)
  string(TOUPPER ${stem} STEM)
  set(ORV_DEF_ROWS "")
  foreach(e IN LISTS exports)
    string(REGEX MATCH "^(.*)@([0-9]+)$" row "${e}")
    string(APPEND ORV_DEF_ROWS " \\\n  X(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2})")
  endforeach()
  get_filename_component(def_name ${def_file} NAME)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/export_table)
  file(CONFIGURE OUTPUT ${generated}/${stem}_def.h CONTENT [=[
// Made when the build is configured, from @def_name@: the exports it lists, as
// X(NAME, ORDINAL) in the order listed. Edit @def_name@, not this file.
#ifndef @STEM@_DEF_H
#define @STEM@_DEF_H
#define @STEM@_DEF_EXPORTS(X)@ORV_DEF_ROWS@
#endif
]=] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def_file})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${generated})
  target_link_libraries(${target} INTERFACE orv_common)
endfunction()
