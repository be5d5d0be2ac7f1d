# Installs the packed tarball into a fresh project at DEST, as a user installs it; no
# network (the package depends on nothing).
# Usage: cmake -DNPM=npm -DTARBALL=orv-X.tgz -DDEST=dir -DCACHE=dir -P install.cmake
file(REMOVE_RECURSE ${DEST})
file(MAKE_DIRECTORY ${DEST})
file(WRITE ${DEST}/package.json
  "{ \"name\": \"orv-consumer\", \"version\": \"1.0.0\", \"private\": true, \"type\": \"module\" }\n")
execute_process(
  COMMAND ${NPM} install --offline --ignore-scripts --no-audit --no-fund --no-package-lock
          --cache=${CACHE} ${TARBALL}
  WORKING_DIRECTORY ${DEST}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT EXISTS ${DEST}/node_modules/orv/orv.wasm)
  message(FATAL_ERROR "npm install ${TARBALL} failed (exit status ${status}):\n${out}")
endif()
message("installed ${TARBALL} into ${DEST}")
