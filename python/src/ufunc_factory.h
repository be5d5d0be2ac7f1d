// A NumPy ufunc for one export: one loop for every mix of narrow and wide slots, all of them
// Row::run (a UfuncLoop of ufunc_loop.h), told by the descriptors (or by the loop's data)
// which slots are wide. Row also gives kName, kSlots, Result, arg_name(j) and signature().
//
// Which loop a call takes is decided slot by slot from the operand's type alone
// (slot_dtypes.h); dtype= and signature= are honoured where they name loop types the ufunc
// has, and refused with a TypeError naming the export and the argument where they do not.
//
// NumPy 2: the loops are array methods (PyUFunc_AddLoopFromSpec), and one promoter that
// matches anything places the operands; a loop raises with a Python error and -1, so it never
// holds the GIL for nothing. NumPy 1: legacy loops with a type resolver; the loop selector
// marks every loop as one that may raise, so NumPy checks for an error after it, and the loop
// releases the GIL itself while it works.
#ifndef ORV_PYTHON_UFUNC_FACTORY_H
#define ORV_PYTHON_UFUNC_FACTORY_H

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "numpy_api.h"
#include "slot_dtypes.h"

namespace orv::python {

template <class Row>
class UfuncFactory {
  static constexpr std::size_t S = Row::kSlots.size();
  static constexpr unsigned kLoops = 1u << S;
  static constexpr int kResultType =
      std::is_same_v<typename Row::Result, double> ? NPY_FLOAT64 : NPY_INT32;

  static int loop_type(unsigned loop, std::size_t j) {
    return j == S ? kResultType
                  : ((loop >> j) & 1 ? wide_type(Row::kSlots[j]) : narrow_type(Row::kSlots[j]));
  }

  static bool is_wide(int type_num) { return type_num == NPY_FLOAT64 || type_num == NPY_INT64; }

  // The loop type of slot J for the forced type number ASKED, or -1 with a TypeError.
  static int forced(std::size_t j, int asked) {
    if (j == S) {
      if (asked == kResultType) return asked;
      raise_no_loop(Row::signature(), Row::kName, "the result", 0, asked, kResultType);
      return -1;
    }
    const char kind = Row::kSlots[j];
    if (asked == narrow_type(kind) || asked == wide_type(kind)) return asked;
    raise_no_loop(Row::signature(), Row::kName, Row::arg_name(j), kind, asked,
                  kResultType);
    return -1;
  }

  // The loop type of slot J for an operand of TYPE_NUM (or a Python scalar), or -1 with a
  // TypeError that says what GOT() is. GOT is called only for that message: the text of a
  // dtype is made by Python code in NumPy, which would cost each call several microseconds.
  template <class Describe>
  static int placed(std::size_t j, int type_num, PythonScalar scalar, Describe got) {
    const char kind = Row::kSlots[j];
    const Fit fit = slot_fit(kind, type_num, scalar);
    if (fit != Fit::kRefused) return fitted_type(kind, fit);
    raise_refused(Row::signature(), Row::kName, Row::arg_name(j), kind, got());
    return -1;
  }

#if ORV_NUMPY2
  static PyArray_DTypeMeta* dtype_of(int type_num) {
    switch (type_num) {
      case NPY_FLOAT32: return &PyArray_FloatDType;
      case NPY_FLOAT64: return &PyArray_DoubleDType;
      case NPY_INT32: return &PyArray_Int32DType;
      default: return &PyArray_Int64DType;
    }
  }

  static std::string dtype_text(PyArray_DTypeMeta* dt) {
    if (dt == &PyArray_PyLongDType) return "a Python int";
    if (dt == &PyArray_PyFloatDType) return "a Python float";
    if (dt == &PyArray_PyComplexDType) return "a Python complex";
    const std::string of = dt->singleton != nullptr
                               ? text_of(reinterpret_cast<PyObject*>(dt->singleton), "?")
                               : reinterpret_cast<PyTypeObject*>(dt)->tp_name;
    return "an array of " + of;
  }

  static int strided(PyArrayMethod_Context* context, char* const* data, const npy_intp* dimensions,
                     const npy_intp* strides, NpyAuxData*) {
    unsigned wide = 0;
    for (std::size_t j = 0; j < S; ++j) {
      if (is_wide(context->descriptors[j]->type_num)) wide |= 1u << j;
    }
    return Row::run(data, dimensions[0], strides, wide);
  }

  static int promote(PyObject*, PyArray_DTypeMeta* const op_dtypes[],
                     PyArray_DTypeMeta* const signature[], PyArray_DTypeMeta* new_op_dtypes[]) {
    std::array<int, S + 1> types{};
    for (std::size_t j = 0; j <= S; ++j) {
      if (signature[j] != nullptr) {
        types[j] = forced(j, signature[j]->type_num);
      } else if (j == S) {
        types[j] = kResultType;  // an out= array of another type takes NumPy's cast
      } else {
        PyArray_DTypeMeta* dt = op_dtypes[j];
        const PythonScalar scalar = dt == &PyArray_PyLongDType    ? PythonScalar::kInt
                                    : dt == &PyArray_PyFloatDType ? PythonScalar::kFloat
                                    : dt == &PyArray_PyComplexDType ? PythonScalar::kComplex
                                                                    : PythonScalar::kNone;
        types[j] = placed(j, dt->type_num, scalar, [dt] { return dtype_text(dt); });
      }
      if (types[j] < 0) return -1;
    }
    for (std::size_t j = 0; j <= S; ++j) {
      new_op_dtypes[j] = dtype_of(types[j]);
      Py_INCREF(new_op_dtypes[j]);
    }
    return 0;
  }

 public:
  // A new reference to the ufunc NAME with the docstring DOC (both kept alive by the caller
  // for as long as the process runs), or nullptr with an error set.
  static PyObject* make(const char* name, const char* doc) {
    PyObject* ufunc = PyUFunc_FromFuncAndData(nullptr, nullptr, nullptr, 0, static_cast<int>(S), 1,
                                              PyUFunc_None, name, doc, 0);
    if (ufunc == nullptr) return nullptr;
    for (unsigned loop = 0; loop < kLoops; ++loop) {
      std::array<PyArray_DTypeMeta*, S + 1> dtypes{};
      for (std::size_t j = 0; j <= S; ++j) dtypes[j] = dtype_of(loop_type(loop, j));
      PyType_Slot slots[] = {{NPY_METH_strided_loop, reinterpret_cast<void*>(&strided)},
                             {0, nullptr}};
      PyArrayMethod_Spec spec{name,
                              static_cast<int>(S),
                              1,
                              NPY_NO_CASTING,
                              NPY_METH_NO_FLOATINGPOINT_ERRORS,
                              dtypes.data(),
                              slots};
      if (PyUFunc_AddLoopFromSpec(ufunc, &spec) < 0) {
        Py_DECREF(ufunc);
        return nullptr;
      }
    }
    PyObject* any = PyTuple_New(S + 1);
    PyObject* promoter = PyCapsule_New(reinterpret_cast<void*>(&promote), "numpy._ufunc_promoter",
                                       nullptr);
    bool ok = any != nullptr && promoter != nullptr;
    for (std::size_t j = 0; ok && j <= S; ++j) {
      PyTuple_SET_ITEM(any, static_cast<Py_ssize_t>(j), Py_NewRef(Py_None));
    }
    ok = ok && PyUFunc_AddPromoter(ufunc, any, promoter) == 0;
    Py_XDECREF(any);
    Py_XDECREF(promoter);
    if (!ok) {
      Py_DECREF(ufunc);
      return nullptr;
    }
    return ufunc;
  }

#else

  struct Loops {
    std::array<PyUFuncGenericFunction, kLoops> functions{};
    std::array<void*, kLoops> data{};
    std::array<char, kLoops*(S + 1)> types{};
    Loops() {
      for (unsigned loop = 0; loop < kLoops; ++loop) {
        functions[loop] = &legacy;
        data[loop] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(loop));
        for (std::size_t j = 0; j <= S; ++j) {
          types[loop * (S + 1) + j] = static_cast<char>(loop_type(loop, j));
        }
      }
    }
  };

  static Loops& loops() {
    static Loops table;  // NumPy keeps pointers into it for as long as the process runs
    return table;
  }

  static void legacy(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
    Row::run(args, dimensions[0], steps, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data)));
  }

  static std::string descr_text(PyArray_Descr* d) {
    return "an array of " + text_of(reinterpret_cast<PyObject*>(d), "?");
  }

  static int resolve(PyUFuncObject*, NPY_CASTING, PyArrayObject** operands, PyObject* type_tup,
                     PyArray_Descr** out_dtypes) {
    const bool fixed = type_tup != nullptr && PyTuple_Check(type_tup) &&
                       PyTuple_GET_SIZE(type_tup) == static_cast<Py_ssize_t>(S + 1);
    std::array<int, S + 1> types{};
    for (std::size_t j = 0; j <= S; ++j) {
      PyObject* asked = fixed ? PyTuple_GET_ITEM(type_tup, static_cast<Py_ssize_t>(j)) : Py_None;
      if (asked != Py_None && PyArray_DescrCheck(asked)) {
        types[j] = forced(j, reinterpret_cast<PyArray_Descr*>(asked)->type_num);
      } else if (j == S) {
        types[j] = kResultType;
      } else {
        PyArrayObject* op = operands[j];
        PyArray_Descr* d = PyArray_DESCR(op);
        if (d->type_num == NPY_OBJECT && PyArray_NDIM(op) == 0) {
          // A Python integer beyond 64 bits arrives as an object scalar.
          PyObject* item = PyArray_GETITEM(op, PyArray_BYTES(op));
          const bool is_int = item != nullptr && PyLong_Check(item);
          if (is_int) {
            PyErr_Format(PyExc_OverflowError, "%s: argument %s is %S, an integer %s",
                         std::string(Row::kName).c_str(), Row::arg_name(j), item,
                         is_single_slot(Row::kSlots[j])
                             ? "too large for NumPy's 64-bit integers: pass it as a float, "
                               "which is rounded to single precision"
                             : "outside the 32-bit integer range -2147483648 to 2147483647");
          }
          Py_XDECREF(item);
          if (is_int) return -1;
          PyErr_Clear();
        }
        types[j] = placed(j, d->type_num, PythonScalar::kNone, [d] { return descr_text(d); });
      }
      if (types[j] < 0) return -1;
    }
    for (std::size_t j = 0; j <= S; ++j) {
      out_dtypes[j] = PyArray_DescrFromType(types[j]);
      if (out_dtypes[j] == nullptr) {
        for (std::size_t k = 0; k < j; ++k) Py_DECREF(out_dtypes[k]);
        return -1;
      }
    }
    return 0;
  }

  static int select(PyUFuncObject* ufunc, PyArray_Descr** dtypes, PyUFuncGenericFunction* loop,
                    void** data, int* needs_api) {
    for (int k = 0; k < ufunc->ntypes; ++k) {
      bool match = true;
      for (int j = 0; j < ufunc->nargs && match; ++j) {
        match = dtypes[j]->type_num == static_cast<unsigned char>(ufunc->types[k * ufunc->nargs + j]);
      }
      if (match) {
        *loop = ufunc->functions[k];
        *data = ufunc->data[k];
        *needs_api = 1;  // so that NumPy looks for the error a loop raises
        return 0;
      }
    }
    PyErr_Format(PyExc_TypeError, "%s: no loop for the resolved types", ufunc->name);
    return -1;
  }

 public:
  static PyObject* make(const char* name, const char* doc) {
    Loops& table = loops();
    PyObject* ufunc = PyUFunc_FromFuncAndData(table.functions.data(), table.data.data(),
                                              table.types.data(), static_cast<int>(kLoops),
                                              static_cast<int>(S), 1, PyUFunc_None, name, doc, 0);
    if (ufunc == nullptr) return nullptr;
    auto* u = reinterpret_cast<PyUFuncObject*>(ufunc);
    u->type_resolver = &resolve;
    u->legacy_inner_loop_selector = &select;
    return ufunc;
  }

#endif
};

}  // namespace orv::python

#endif
