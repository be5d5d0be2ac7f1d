# orv_add_export_library(TARGET DEF_FILE [WIN32_ENTRY symbol] SOURCES ...)
#
# A shared library that exports exactly the names of DEF_FILE and nothing else.
#  - 32-bit Windows: TARGET.dll (no "lib" prefix), stdcall exports with undecorated names at
#    the ordinals of the .def file, linked without the C runtime's start-up code so that the
#    loader calls WIN32_ENTRY directly, and with libgcc and libstdc++ static: the DLL needs
#    no DLL but the system's.
#  - Elsewhere: libTARGET.so with a version script made from the same .def file, so the
#    dynamic symbol table holds exactly the exports.
function(orv_add_export_library target def_file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "WIN32_ENTRY" "SOURCES")
  add_library(${target} SHARED ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE orv_flags)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target})
    target_sources(${target} PRIVATE ${def_file})
    target_link_options(${target} PRIVATE
      -nostartfiles
      "-Wl,-e,_${arg_WIN32_ENTRY}@12"
      -Wl,--enable-stdcall-fixup
      -Wl,--kill-at
      -static-libgcc -static-libstdc++)
  else()
    file(STRINGS ${def_file} lines)
    set(names "")
    set(in_exports OFF)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE ";.*" "" line "${line}")
      string(STRIP "${line}" line)
      if(line STREQUAL "EXPORTS")
        set(in_exports ON)
      elseif(in_exports AND line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+@[0-9]+$")
        string(APPEND names "    ${CMAKE_MATCH_1};\n")
      endif()
    endforeach()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
    file(WRITE ${script} "{\n  global:\n${names}  local: *;\n};\n")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def_file})
    target_link_options(${target} PRIVATE "-Wl,--version-script=${script}" -Wl,--no-undefined)
  endif()
endfunction()
