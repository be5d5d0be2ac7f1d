# Writes OUTPUT, the CommonJS form of the ES module INPUT (glue.js), for Node.js's
# require(): the same text, strict, with its one closing `export { ... };` line turned into
# `module.exports = { ... };`. glue.js imports nothing, so nothing else changes.
# Usage: cmake -DINPUT=glue.js -DOUTPUT=glue.cjs -P commonjs.cmake
file(READ ${INPUT} text)
if(NOT text MATCHES "\nexport ({[^}\n]*});\n$")
  message(FATAL_ERROR "${INPUT} must end with its one `export { ... };` line")
endif()
set(names "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\nexport {[^}\n]*};\n$" "\n" body "${text}")
if(body MATCHES "(^|\n)(import|export)[ {*]")
  message(FATAL_ERROR "${INPUT} has an import or export statement besides its last line")
endif()
file(WRITE ${OUTPUT} "'use strict';\n${body}module.exports = ${names};\n")
