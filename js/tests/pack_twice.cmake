# npm pack run again on the same package folder must give the tarball's bytes.
# Usage: cmake -DNPM=npm -DPACKAGE=dir -DTARBALL=orv-X.tgz -DWORK=dir -DCACHE=dir -P pack_twice.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${NPM} pack --silent --ignore-scripts --cache=${CACHE} --pack-destination ${WORK}
  WORKING_DIRECTORY ${PACKAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
get_filename_component(name ${TARBALL} NAME)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/${name})
  message(FATAL_ERROR "npm pack failed (exit status ${status}):\n${out}")
endif()
file(SHA256 ${TARBALL} first)
file(SHA256 ${WORK}/${name} second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two packs of ${PACKAGE} differ: ${TARBALL} ${first}, "
    "${WORK}/${name} ${second}")
endif()
message("two packs give the same bytes: ${first}")
