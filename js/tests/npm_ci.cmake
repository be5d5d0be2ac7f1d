# Fetches the packages that SOURCE/package-lock.json pins into DEST with npm ci, which
# checks every tarball against the lockfile's sha512 integrity. The tarballs stay in CACHE,
# and DEST keeps a stamp of the lockfile, so a later run fetches nothing until the pins
# change. WANTED is a file, relative to DEST, that the fetch must leave.
# Usage: cmake -DNPM=npm -DSOURCE=dir -DDEST=dir -DCACHE=dir -DWANTED=path -P npm_ci.cmake
file(SHA256 ${SOURCE}/package-lock.json stamp)
set(stamp_file ${DEST}/fetched.stamp)
if(EXISTS ${DEST}/${WANTED} AND EXISTS ${stamp_file})
  file(READ ${stamp_file} old_stamp)
  if(old_stamp STREQUAL stamp)
    message("already fetched for this package-lock.json: ${DEST}")
    return()
  endif()
endif()
file(REMOVE ${stamp_file})
file(MAKE_DIRECTORY ${DEST})
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${DEST})
execute_process(
  COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund --prefer-offline --cache=${CACHE}
  WORKING_DIRECTORY ${DEST}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT status EQUAL 0 OR NOT EXISTS ${DEST}/${WANTED})
  message(FATAL_ERROR "npm ci failed (exit status ${status}): the packages that "
    "${SOURCE}/package-lock.json pins could not be fetched from the npm registry, or did not "
    "match their integrity hashes")
endif()
file(WRITE ${stamp_file} "${stamp}")
