# Type-checks USAGE against the declarations of the package installed in CONSUMER, as a
# TypeScript project that imports 'orv' resolves them (module and resolution nodenext).
# Usage: cmake -DNODE=node -DTSC=tsc -DCONSUMER=dir -DUSAGE=usage.ts -P tsc.cmake
set(dir ${CONSUMER}/tsc-check)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(COPY ${USAGE} DESTINATION ${dir})
get_filename_component(name ${USAGE} NAME)
file(WRITE ${dir}/tsconfig.json [=[
{
  "compilerOptions": {
    "strict": true,
    "noEmit": true,
    "target": "es2022",
    "module": "nodenext",
    "moduleResolution": "nodenext",
    "lib": ["es2022", "dom"],
    "types": []
  },
  "files": ["]=] "${name}" [=["]
}
]=])
execute_process(COMMAND ${NODE} ${TSC} -p ${dir}/tsconfig.json
  WORKING_DIRECTORY ${dir}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tsc found errors in ${name} (exit status ${status}):\n${out}")
endif()
message("tsc: ${name} type-checks against the declarations of ${CONSUMER}/node_modules/orv")
