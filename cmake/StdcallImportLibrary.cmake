# cmake -P StdcallImportLibrary.cmake : writes the import library of a stdcall DLL whose
# exports carry undecorated names (linked with --kill-at).
#
# A program compiled against the library's header refers to SIG101 as _SIG101@16, the
# stdcall name with its argument bytes; the DLL exports plain SIG101. The linker's own
# import library holds the plain names, so such a program would not link. This script
# reads the decorated names from the DLL's object files, writes a .def file that lists
# them with the ordinals of the library's .def file, and has dlltool make an import
# library from it with -k: the symbol _SIG101@16 then imports the DLL's SIG101.
#
# Variables: NM, DLLTOOL, DEF (the library's .def), OBJECTS (its object files, separated
# by '|'), DLL (file name of the DLL), OUT_DEF (the decorated .def to write), IMPLIB.

foreach(v NM DLLTOOL DEF OBJECTS DLL OUT_DEF IMPLIB)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "StdcallImportLibrary.cmake needs -D${v}=...")
  endif()
endforeach()

string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} -g --defined-only ${objects}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on the objects of ${DLL}")
endif()
string(REGEX MATCHALL "[ \t]T[ \t]+_[A-Za-z_][A-Za-z0-9_]*@[0-9]+" decorated "${symbols}")

include(${CMAKE_CURRENT_LIST_DIR}/DefFile.cmake)
orv_read_def(${DEF} exports)
set(body "")
foreach(e IN LISTS exports)
  string(REGEX MATCH "^([^@]+)@([0-9]+)$" _ "${e}")
  set(name ${CMAKE_MATCH_1})
  set(ordinal ${CMAKE_MATCH_2})
  set(bytes "")
  foreach(d IN LISTS decorated)
    if(d MATCHES "_${name}@([0-9]+)$")
      set(bytes ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(bytes STREQUAL "")
    message(FATAL_ERROR "${DLL}: no stdcall definition of ${name} in its objects")
  endif()
  string(APPEND body "  ${name}@${bytes} @${ordinal}\n")
endforeach()

file(WRITE ${OUT_DEF}
  "; Exports of ${DLL} with their stdcall decoration (name@argument bytes), for making an\n"
  "; import library: the DLL itself exports the names without decoration.\n"
  "LIBRARY ${DLL}\nEXPORTS\n${body}")

# dlltool names the library's members and its import descriptor after the output path as
# given, so it runs in the library's folder and is given the bare file name: a full path
# would put the build folder into the library. Deterministic mode leaves out times and owners.
get_filename_component(implib_dir ${IMPLIB} DIRECTORY)
get_filename_component(implib_name ${IMPLIB} NAME)
execute_process(COMMAND ${DLLTOOL} --kill-at --deterministic-libraries --def ${OUT_DEF}
    --dllname ${DLL} --output-lib ${implib_name}
  WORKING_DIRECTORY ${implib_dir}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} could not make ${IMPLIB}")
endif()
