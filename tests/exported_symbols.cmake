# Checks a built library's export table against a .def file.
#   -DFORMAT=elf -DTOOL=nm      : the dynamic symbol table defines exactly the .def names
#   -DFORMAT=pe  -DTOOL=objdump : the DLL exports exactly the .def names at its ordinals,
#                                 and imports exactly IMPORTS
#   -DLIBRARY=path -DDEF=path
#   -DLISTING=path              : for pe, objdump -p's output read from this file, not run
#   -DIMPORTS=DLL:function,function|... : what the DLL imports (the WIN32_IMPORTS of
#                                 orv_add_export_library); empty for a DLL that imports nothing

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/DefFile.cmake)
orv_read_def(${DEF} expected)
list(LENGTH expected count)

# Prints the items of WANTED missing from GOT and the items of GOT not in WANTED.
function(orv_list_difference what wanted got)
  set(missing ${wanted})
  set(extra ${got})
  if(got)
    list(REMOVE_ITEM missing ${got})
  endif()
  if(wanted)
    list(REMOVE_ITEM extra ${wanted})
  endif()
  message(FATAL_ERROR "${what}\n  missing: ${missing}\n  extra: ${extra}")
endfunction()

set(found "")
if(FORMAT STREQUAL "elf")
  execute_process(COMMAND ${TOOL} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}")
  endif()
  string(REPLACE "\n" ";" out_lines "${out}")
  foreach(line IN LISTS out_lines)
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  # An ELF symbol has no ordinal: compare the names.
  list(TRANSFORM expected REPLACE "@[0-9]+$" "")
elseif(FORMAT STREQUAL "pe")
  if(LISTING)
    file(READ ${LISTING} out)
  else()
    execute_process(COMMAND ${TOOL} -p ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}")
    endif()
  endif()
  if(NOT out MATCHES "Ordinal Base[ \t]+([0-9]+)")
    message(FATAL_ERROR "${LIBRARY} has no export table")
  endif()
  set(base ${CMAKE_MATCH_1})
  string(REPLACE "\n" ";" out_lines "${out}")
  # objdump's tables as binutils 2.40 and 2.44 print them (the later one gives each name
  # its ordinal and hint, and each import its ordinal and hint in hex):
  #   Export Address Table -- Ordinal Base 1        the same in both
  #     [   0] +base[   1] 1000 Export RVA           2.44: 00001000
  #   [Ordinal/Name Pointer] Table                  2.44: ... Table -- Ordinal Base 1
  #     [   4] BENTRY                               2.44: [   4] +base[   5]  0000 BENTRY
  #     DLL Name: KERNEL32.dll                      the same in both
  #     5050    136  CloseHandle                    2.44: 0000503c  <none>  0088  CloseHandle
  # Each table runs up to a blank line; a table's column heads match no row.
  set(table "")
  set(addresses 0)
  set(dll "")
  set(imports "")
  foreach(line IN LISTS out_lines)
    if(line MATCHES "^Export Address Table")
      set(table address)
    elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(table name)
    elseif(line STREQUAL "")
      set(table "")
    elseif(table STREQUAL "address" AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] \\+base\\[ *[0-9]+\\] ")
      math(EXPR addresses "${addresses} + 1")
    elseif(table STREQUAL "name" AND
        line MATCHES "^[ \t]*\\[ *([0-9]+)\\] (\\+base\\[ *[0-9]+\\] +[0-9a-fA-F]+ +)?([^ ]+)$")
      # The index in this table counts from the ordinal base.
      math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
      list(APPEND found "${CMAKE_MATCH_3}@${ordinal}")
    endif()
    # An import table: "DLL Name: KERNEL32.dll", then one line for each function, up to a
    # blank line.
    if(line MATCHES "DLL Name: (.+)$")
      string(TOLOWER "${CMAKE_MATCH_1}" dll)
    elseif(NOT dll STREQUAL "" AND
        line MATCHES "^\t[0-9a-fA-F]+(\t +[0-9]+| +<none> +[0-9a-fA-F]+) +([^ ]+)$")
      list(APPEND imports "${dll}:${CMAKE_MATCH_2}")
    elseif(line STREQUAL "")
      set(dll "")
    endif()
  endforeach()
  if(NOT addresses EQUAL count)
    message(FATAL_ERROR "${LIBRARY} has ${addresses} exported addresses, the .def file ${count}")
  endif()

  # DLL names compare without case, as the loader compares them.
  set(stated "")
  string(REPLACE "|" ";" items "${IMPORTS}")
  foreach(item IN LISTS items)
    if(NOT item MATCHES "^([^:]+):(.+)$")
      message(FATAL_ERROR "cannot read the import '${item}': write DLL:function,function")
    endif()
    string(TOLOWER "${CMAKE_MATCH_1}" item_dll)
    string(REPLACE "," ";" functions "${CMAKE_MATCH_2}")
    foreach(f IN LISTS functions)
      list(APPEND stated "${item_dll}:${f}")
    endforeach()
  endforeach()
  list(SORT stated)
  list(SORT imports)
  if(NOT stated STREQUAL imports)
    orv_list_difference("${LIBRARY} imports differ from the stated imports '${IMPORTS}'"
      "${stated}" "${imports}")
  endif()
  if(imports)
    message(STATUS "imports: ${imports}")
  else()
    message(STATUS "imports: none")
  endif()
else()
  message(FATAL_ERROR "FORMAT must be elf or pe")
endif()

list(SORT expected)
list(SORT found)
if(NOT expected STREQUAL found)
  orv_list_difference("${LIBRARY} exports differ from ${DEF}" "${expected}" "${found}")
endif()
message(STATUS "${LIBRARY}: the ${count} exports of ${DEF}")
