# Compiles js/tests/usage.ts against the declarations of the package installed in CONSUMER
# as a TypeScript project of each kind would (its module and resolution settings below),
# then runs what tsc wrote with Node.js and compares the output with the first run's: the
# types hold and the package loads, by import or by require(), in every setting. Those
# that resolve the package's exports also type-check usage_load.ts ('orv/load').
# Usage: cmake -DNODE=node -DTSC=tsc -DCONSUMER=dir -DSOURCE=js/tests -P typescript.cmake
#   KIND       module      moduleResolution  the project's package.json "type"
set(kinds
  "node16     node16      node16            module"
  "nodenext   nodenext    nodenext          commonjs"
  "bundler    esnext      bundler           module"
  "commonjs   commonjs    node10            commonjs")
set(expected "")
foreach(line IN LISTS kinds)
  string(REGEX MATCHALL "[^ ]+" fields "${line}")
  list(GET fields 0 kind)
  list(GET fields 1 module)
  list(GET fields 2 resolution)
  list(GET fields 3 type)
  set(dir ${CONSUMER}/typescript-${kind})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(COPY ${SOURCE}/usage.ts DESTINATION ${dir})
  set(files "\"usage.ts\"")
  if(NOT resolution STREQUAL "node10")
    file(COPY ${SOURCE}/usage_load.ts DESTINATION ${dir})
    string(APPEND files ", \"usage_load.ts\"")
  endif()
  file(WRITE ${dir}/package.json "{ \"private\": true, \"type\": \"${type}\" }\n")
  file(WRITE ${dir}/tsconfig.json "{
  \"compilerOptions\": {
    \"strict\": true,
    \"target\": \"es2022\",
    \"module\": \"${module}\",
    \"moduleResolution\": \"${resolution}\",
    \"lib\": [\"es2022\", \"dom\"],
    \"types\": [],
    \"outDir\": \"out\"
  },
  \"files\": [${files}]
}
")
  execute_process(COMMAND ${NODE} ${TSC} -p ${dir}/tsconfig.json
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tsc (${kind}: module ${module}, moduleResolution ${resolution}, "
      "\"type\": \"${type}\") found errors (exit status ${status}):\n${out}")
  endif()
  file(WRITE ${dir}/out/package.json "{ \"type\": \"${type}\" }\n")
  execute_process(COMMAND ${NODE} ${dir}/out/usage.js
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "usage.ts compiled for ${kind} fails in Node.js (exit status "
      "${status}):\n${out}")
  endif()
  if(expected STREQUAL "")
    set(expected "${out}")
  elseif(NOT out STREQUAL expected)
    message(FATAL_ERROR "usage.ts compiled for ${kind} prints\n${out}\nnot\n${expected}")
  endif()
  message("tsc, ${kind}: type-checks and runs:\n${out}")
endforeach()
