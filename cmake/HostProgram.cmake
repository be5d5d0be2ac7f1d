# orv_add_host_program(OUTPUT SOURCES... [INCLUDE_TARGETS targets...])
#
# A program that runs at build time on the build machine, built with the host's C++
# compiler whatever the target of the build (a cross build for Windows, WebAssembly or
# aarch64 included): it reads the export tables and writes texts. INCLUDE_TARGETS are
# interface targets whose include folders the sources need. OUTPUT is rebuilt when a source
# or any header it includes changes.
find_program(ORV_HOST_CXX NAMES c++ g++ clang++ REQUIRED)

function(orv_add_host_program output)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDE_TARGETS")
  set(includes -I${PROJECT_SOURCE_DIR} -I${PROJECT_SOURCE_DIR}/common)
  foreach(t IN LISTS arg_INCLUDE_TARGETS)
    list(APPEND includes "-I$<JOIN:$<TARGET_PROPERTY:${t},INTERFACE_INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND ${ORV_HOST_CXX} -std=c++20 -O1 -Wall -Wextra ${includes}
            -MD -MF ${output}.d -o ${output} ${arg_UNPARSED_ARGUMENTS}
    DEPENDS ${arg_UNPARSED_ARGUMENTS}
    DEPFILE ${output}.d
    COMMAND_EXPAND_LISTS
    COMMENT "Building ${output} for the host"
    VERBATIM)
endfunction()
