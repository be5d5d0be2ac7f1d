// Which element type a ufunc slot is fed, from what the caller passes.
//
// Every slot has two loop types: its own, narrow one (float32 for a single or the caller
// code, int32 for an integer or an unread slot) and a wide one (float64, int64) that the
// loop narrows itself: a float64 rounded to single in the default floating-point
// environment, as a host rounds what it passes, and an int64 checked against the 32-bit
// range. Each operand is placed on its own, by its type alone, so a Python float beside
// float32 arrays leaves the arrays as they are, and the choice never depends on a value.
#ifndef ORV_PYTHON_SLOT_DTYPES_H
#define ORV_PYTHON_SLOT_DTYPES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "numpy_api.h"
#include "orv/export_entry.h"

namespace orv::python {

constexpr bool is_single_slot(char kind) { return kind == kArgSingle || kind == kArgCode; }

constexpr int narrow_type(char kind) { return is_single_slot(kind) ? NPY_FLOAT32 : NPY_INT32; }
constexpr int wide_type(char kind) { return is_single_slot(kind) ? NPY_FLOAT64 : NPY_INT64; }

// What NumPy hands a slot: an array's type number, or a Python scalar NumPy 2 has not typed.
enum class PythonScalar { kNone, kInt, kFloat, kComplex };

enum class Fit { kNarrow, kWide, kRefused };

// Converted to the narrow type exactly by NumPy, the wide type (the loop narrows it), or
// not taken at all.
inline Fit slot_fit(char kind, int type_num, PythonScalar scalar) {
  const bool long_is_32 = sizeof(npy_long) == 4;
  if (is_single_slot(kind)) {
    switch (scalar) {
      case PythonScalar::kInt:
      case PythonScalar::kFloat: return Fit::kWide;
      case PythonScalar::kComplex: return Fit::kRefused;
      case PythonScalar::kNone: break;
    }
    switch (type_num) {
      case NPY_BOOL:
      case NPY_BYTE:
      case NPY_UBYTE:
      case NPY_SHORT:
      case NPY_USHORT:
      case NPY_HALF:
      case NPY_FLOAT: return Fit::kNarrow;
      case NPY_INT:
      case NPY_UINT:
      case NPY_LONG:
      case NPY_ULONG:
      case NPY_LONGLONG:
      case NPY_ULONGLONG:
      case NPY_DOUBLE:
      case NPY_LONGDOUBLE: return Fit::kWide;
      default: return Fit::kRefused;
    }
  }
  if (scalar == PythonScalar::kInt) return Fit::kWide;
  if (scalar != PythonScalar::kNone) return Fit::kRefused;
  switch (type_num) {
    case NPY_BOOL:
    case NPY_BYTE:
    case NPY_UBYTE:
    case NPY_SHORT:
    case NPY_USHORT:
    case NPY_INT: return Fit::kNarrow;
    case NPY_LONG: return long_is_32 ? Fit::kNarrow : Fit::kWide;
    case NPY_ULONG: return long_is_32 ? Fit::kWide : Fit::kRefused;
    case NPY_UINT:
    case NPY_LONGLONG: return Fit::kWide;
    default: return Fit::kRefused;  // uint64, which int64 does not hold, floats, the rest
  }
}

inline int fitted_type(char kind, Fit fit) {
  return fit == Fit::kNarrow ? narrow_type(kind) : wide_type(kind);
}

inline const char* slot_arg_name(std::string_view slots, std::size_t j) {
  static const char* const kNames[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};
  return slots[j] == kArgCode ? "code" : kNames[j];
}

// str(OBJECT), or FALLBACK where that fails (with no error left set).
inline std::string text_of(PyObject* object, const char* fallback) {
  PyObject* s = object != nullptr ? PyObject_Str(object) : nullptr;
  const char* text = s != nullptr ? PyUnicode_AsUTF8(s) : nullptr;
  std::string result = text != nullptr ? text : fallback;
  Py_XDECREF(s);
  if (text == nullptr) PyErr_Clear();
  return result;
}

inline std::string type_name(int type_num) {
  PyArray_Descr* d = PyArray_DescrFromType(type_num);
  std::string name = text_of(reinterpret_cast<PyObject*>(d), "an unknown type");
  Py_XDECREF(d);
  return name;
}

// The message for an operand a slot does not take; SIGNATURE is "SIG101(p1, p2, p3, code)
// -> int32", GOT what was passed ("an array of complex128", "a Python complex").
inline void raise_refused(std::string_view signature, std::string_view export_name,
                          std::string_view arg, char kind, const std::string& got) {
  PyErr_Format(PyExc_TypeError, "%s takes %s; argument %s is %s, which it does not take: %s",
               std::string(export_name).c_str(), std::string(signature).c_str(),
               std::string(arg).c_str(), got.c_str(),
               is_single_slot(kind)
                   ? "a single slot takes float32 (or float64, bool or an integer type, rounded "
                     "to float32 as a host rounds what it passes)"
                   : "an integer slot takes int32 (or a smaller integer type, or int64 holding "
                     "32-bit values)");
}

// The message for dtype= or signature= naming a loop the ufunc does not have.
inline void raise_no_loop(std::string_view signature, std::string_view export_name,
                          std::string_view arg, char kind, int asked, int result_type) {
  const std::string has = kind == 0 ? type_name(result_type)
                                    : type_name(narrow_type(kind)) + " and " +
                                          type_name(wide_type(kind));
  PyErr_Format(PyExc_TypeError,
               "%s takes %s; dtype= or signature= asks for %s as %s, and it has loops for %s "
               "there only",
               std::string(export_name).c_str(), std::string(signature).c_str(),
               std::string(arg).c_str(), type_name(asked).c_str(), has.c_str());
}

}  // namespace orv::python

#endif
