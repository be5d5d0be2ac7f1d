// NumPy's C API as the modules use it, for NumPy 1.24 and NumPy 2 alike: the one place the
// headers are included and the API level is chosen.
//
// Against NumPy 2's headers the modules target the 2.0 API, whose array-method and promoter
// calls (PyUFunc_AddLoopFromSpec, PyUFunc_AddPromoter) let a loop raise an error without
// holding the GIL; such a module needs NumPy 2 at run time. Against NumPy 1's headers they
// use the 1.x ufunc interface (a type resolver and an inner-loop selector). Either way the
// module is built against the NumPy it runs with.
#ifndef ORV_PYTHON_NUMPY_API_H
#define ORV_PYTHON_NUMPY_API_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

// npy_2_compat.h ships with NumPy 2 only.
#if __has_include(<numpy/npy_2_compat.h>)
#define ORV_NUMPY2 1
#define NPY_TARGET_VERSION NPY_2_0_API_VERSION
#else
#define ORV_NUMPY2 0
#endif

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>
#if ORV_NUMPY2
#include <numpy/dtype_api.h>
#endif

#endif
