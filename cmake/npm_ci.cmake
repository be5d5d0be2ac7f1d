# Fetches the packages that SOURCE/package-lock.json pins into DEST with npm ci, which
# checks every tarball against the lockfile's sha512 integrity and refuses one that
# differs; no package script runs. The tarballs stay in CACHE, and DEST keeps a stamp of
# the lockfile and of OPTIONS, so a later run fetches nothing until either changes.
# WANTED lists the files, relative to DEST, that the fetch must leave; OPTIONS are more
# options of npm ci; FOR says what needs the packages, for the messages.
# Usage: cmake -DNPM=npm -DSOURCE=dir -DDEST=dir -DCACHE=dir -DWANTED=path|path
#              [-DOPTIONS=option|option] [-DFOR=text] -P npm_ci.cmake
string(REPLACE "|" ";" wanted "${WANTED}")
string(REPLACE "|" ";" options "${OPTIONS}")
if(NOT FOR)
  set(FOR "the tests")
endif()

file(SHA256 ${SOURCE}/package-lock.json lock_hash)
set(stamp "${lock_hash} ${options}")
set(stamp_file ${DEST}/fetched.stamp)
set(complete ON)
foreach(f IN LISTS wanted)
  if(NOT EXISTS ${DEST}/${f})
    set(complete OFF)
  endif()
endforeach()
if(complete AND EXISTS ${stamp_file})
  file(READ ${stamp_file} old_stamp)
  if(old_stamp STREQUAL stamp)
    message("already fetched for this package-lock.json: ${DEST}")
    return()
  endif()
endif()

if(NOT NPM)
  message(FATAL_ERROR "npm is not installed, and ${FOR} need it to fetch their packages: "
    "install it (scripts/install-deps.sh does, as root)")
endif()
file(REMOVE ${stamp_file})
file(MAKE_DIRECTORY ${DEST})
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${DEST})
# A fetch is tried three times: npm gives up on a tarball after a network error, and
# skips an optional one (such as the Node.js build of one cpu) without failing, so a
# moment's loss of the registry would otherwise fail the tests that need the packages.
# Tarballs already in CACHE are not fetched again.
set(attempts 3)
foreach(attempt RANGE 1 ${attempts})
  execute_process(
    COMMAND ${NPM} ci ${options} --ignore-scripts --no-audit --no-fund --prefer-offline
            --cache=${CACHE}
    WORKING_DIRECTORY ${DEST}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("${out}")
  set(missing "")
  foreach(f IN LISTS wanted)
    if(NOT EXISTS ${DEST}/${f})
      list(APPEND missing ${DEST}/${f})
    endif()
  endforeach()
  if(status EQUAL 0 AND NOT missing)
    break()
  endif()
  if(attempt LESS attempts)
    message("npm ci, attempt ${attempt} of ${attempts}, failed (exit status ${status}; "
      "missing: ${missing}); trying again")
  endif()
endforeach()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm ci failed ${attempts} times (exit status ${status}): the packages "
    "that ${SOURCE}/package-lock.json pins could not be fetched from the npm registry, or did "
    "not match their integrity hashes; ${FOR} cannot run without them")
endif()
if(missing)
  message(FATAL_ERROR "npm ci left no ${missing}: npm skips an optional package that it "
    "cannot fetch, whose tarball does not match its integrity hash in package-lock.json, or "
    "that it takes for another platform")
endif()
file(WRITE ${stamp_file} "${stamp}")
