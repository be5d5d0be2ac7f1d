# cmake -P version_resource.cmake : fails unless the DLL carries a version resource whose
# strings give the product name, the DLL's own file name, the project version and the commit
# the DLL was built from (SourceCommit, and ProductVersion VERSION+COMMIT, which is what the
# file's Details page shows). Resource strings are UTF-16LE, each key followed by its value.
#   -DDLL=path -DNAME=ORVSIG32 -DVERSION=1.0.0 -DPRODUCT=... -DCOMMIT=hash|unknown
file(STRINGS ${DLL} strings ENCODING UTF-16LE)
# Code and data decode to stray characters too; an unmatched bracket among them would stop
# CMake from splitting the list at the ';' that follow it.
string(REPLACE "[" "" strings "${strings}")
string(REPLACE "]" "" strings "${strings}")
list(FIND strings VS_VERSION_INFO at)
if(at LESS 0)
  message(FATAL_ERROR "${DLL} has no version resource")
endif()
if(NOT COMMIT MATCHES "^([0-9a-f]+|unknown)$")
  message(FATAL_ERROR "the build's commit is '${COMMIT}', neither a hash nor 'unknown'")
endif()
foreach(pair "FileVersion=${VERSION}" "ProductVersion=${VERSION}+${COMMIT}"
        "SourceCommit=${COMMIT}" "ProductName=${PRODUCT}"
        "OriginalFilename=${NAME}.dll" "InternalName=${NAME}")
  string(FIND "${pair}" "=" eq)
  string(SUBSTRING "${pair}" 0 ${eq} key)
  math(EXPR eq "${eq} + 1")
  string(SUBSTRING "${pair}" ${eq} -1 value)
  list(FIND strings "${key}" at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET strings ${at} got)
  else()
    set(got "(missing)")
  endif()
  if(NOT got STREQUAL value)
    message(FATAL_ERROR "${DLL}: version resource ${key} is '${got}', not '${value}'")
  endif()
endforeach()
