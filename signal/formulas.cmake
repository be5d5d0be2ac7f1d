# The sources of ORVSIG32's formulas, shared by the library and the WebAssembly module of
# the JavaScript package (js/).
set(ORVSIG32_FORMULA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/levels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wep.cpp)
