# The Python interpreter of the build: the one the package `orv` (python/) is built for and
# the Python tests run under. CMake finds it as it finds any Python (FindPython3); give
# -DPython3_EXECUTABLE=/path/to/python3 to choose one. Left unset, when the python3 on PATH
# lacks NumPy (an interpreter of its own, such as pyenv's, beside the system's packages),
# Debian's /usr/bin/python3 is taken, which has them.
# Included before anything else looks for Python, so that every part of the build agrees.
if(NOT DEFINED CACHE{Python3_EXECUTABLE} AND NOT DEFINED Python3_EXECUTABLE)
  find_program(_orv_path_python NAMES python3 NO_CACHE)
  set(_orv_numpy 1)
  if(_orv_path_python)
    execute_process(COMMAND "${_orv_path_python}" -c "import numpy"
      RESULT_VARIABLE _orv_numpy OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT _orv_numpy EQUAL 0 AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH
      "Python interpreter of the package orv and the Python tests")
  endif()
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module NumPy)
if(NOT Python3_FOUND)
  message(FATAL_ERROR "The Python package orv needs a Python 3 with its headers and NumPy "
    "(Debian: python3-dev python3-numpy; scripts/install-deps.sh native installs them), "
    "found: '${Python3_EXECUTABLE}'. Choose another with -DPython3_EXECUTABLE=..., or "
    "build without the package: -DORV_BUILD_PYTHON=OFF")
endif()
