// orv._sig: one NumPy ufunc per ORVSIG32 export (WEP aside), drawn from the export table.
//
// Every row of orv::sig::kExports becomes a ufunc named as the export, taking its slots in
// order with the caller code last. Each slot takes its own type (float32 for a single or the
// code, int32 for an integer or unread slot) or a wide one (float64, int64), slot by slot, so
// a float64 or a Python float beside float32 arrays is rounded to single inside the loop, in
// the default environment, as a host rounds what it passes, and no array is converted for
// it; an int64 outside the 32-bit range raises OverflowError (ufunc_loop.h). Each element
// is evaluate<I>: the gate, the formula, the one NaN. A caller code broadcast over the loop
// is checked once, not per element.
//
// The floor ufuncs (orv._sig.floors) have the same signatures and loops and do no work:
// they return the first argument widened (a floating result) or 0; the benchmark measures
// the ufuncs against them.
#include "numpy_api.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "gate.h"
#include "loop_environment.h"
#include "orv_build_info.h"
#include "orvsig32_settings.h"
#include "ufunc_factory.h"

namespace {

using orv::sig::kExports;
using orv::sig::ResultOf;

constexpr std::size_t kRows = std::size(kExports);

// The floor: no work, the first argument widened, or 0.
template <std::size_t I, class First, class... Rest>
inline ResultOf<I> floor_value(First first, Rest...) {
  if constexpr (std::is_same_v<ResultOf<I>, double>) {
    return static_cast<double>(first);
  } else if constexpr (std::is_same_v<First, std::int32_t>) {
    return first;
  } else {
    return 0;
  }
}

template <std::size_t I>
std::string signature_text();

// Row I of the table as the ufunc machinery sees it.
template <std::size_t I, bool Floor>
struct SigRow {
  static constexpr std::string_view kName = kExports[I].name;
  static constexpr std::string_view kSlots = kExports[I].args;
  using Result = ResultOf<I>;
  static constexpr bool kGateOnce = kExports[I].has_code();
  static constexpr bool kSlowCalls = false;
  static constexpr Result kRefusal = orv::sig::kRefusal<I>;
  static constexpr float kCode = orv::sig::kCallerCode;
  static bool code_ok(float code) { return orv::sig::caller_ok(code); }
  static const char* arg_name(std::size_t j) { return orv::python::slot_arg_name(kSlots, j); }
  static const std::string& signature() {
    static const std::string text = signature_text<I>();
    return text;
  }
  template <class... A>
  static Result call(A... a) {
    if constexpr (Floor) {
      return floor_value<I>(a...);
    } else {
      return orv::sig::evaluate<I>(a...);
    }
  }
};

// ---------------------------------------------------------------------------------------
// The ufuncs.

const char* type_name(char kind) {
  switch (kind) {
    case orv::kArgSingle: return "single";
    case orv::kArgCode: return "code";
    case orv::kArgInteger: return "integer";
    default: return "unread";
  }
}

template <std::size_t I>
const char* arg_name(std::size_t j) {
  return orv::python::slot_arg_name(kExports[I].args, j);
}

template <std::size_t I>
std::string signature_text() {
  std::string s(kExports[I].name);
  s += "(";
  for (std::size_t j = 0; j < kExports[I].args.size(); ++j) {
    if (j) s += ", ";
    s += arg_name<I>(j);
  }
  s += kExports[I].result == orv::ResultKind::kFloating ? ") -> float64" : ") -> int32";
  return s;
}

template <std::size_t I>
std::string doc_text() {
  std::string s = signature_text<I>() + "\n\nORVSIG32 export " + std::string(kExports[I].name) +
                  " (ordinal " + std::to_string(kExports[I].ordinal) + ") over arrays. Slots: ";
  for (std::size_t j = 0; j < kExports[I].args.size(); ++j) {
    if (j) s += ", ";
    s += std::string(arg_name<I>(j)) + " " + type_name(kExports[I].args[j]);
  }
  s += ". Single slots take float32 (float64 and integers are rounded to float32 as a host "
       "rounds them), integer and unread slots int32 (or int64 within the 32-bit range). "
       "A caller code other than the library's gives the refusal value, ";
  s += std::to_string(static_cast<long long>(kExports[I].refusal));
  s += ". The same bits as the library, in any floating-point state of the calling thread.";
  return s;
}

struct Strings {
  std::string name, floor_name, doc;
};
Strings g_strings[kRows];

template <std::size_t I>
bool add_row(PyObject* ufuncs, PyObject* floors) {
  if constexpr (!kExports[I].has_code()) {
    return true;  // WEP: nothing for arrays to do
  } else {
    Strings& text = g_strings[I];
    text.name = std::string(kExports[I].name);
    text.floor_name = "floor_" + text.name;
    text.doc = doc_text<I>();
    PyObject* work = orv::python::UfuncFactory<SigRow<I, false>>::make(text.name.c_str(),
                                                                        text.doc.c_str());
    if (work == nullptr) return false;
    const int failed = PyDict_SetItemString(ufuncs, text.name.c_str(), work);
    Py_DECREF(work);
    if (failed) return false;
    PyObject* floor = orv::python::UfuncFactory<SigRow<I, true>>::make(
        text.floor_name.c_str(), "No work: the first argument widened, or 0 (a benchmark floor).");
    if (floor == nullptr) return false;
    const int floor_failed = PyDict_SetItemString(floors, text.name.c_str(), floor);
    Py_DECREF(floor);
    return floor_failed == 0;
  }
}

// The export table as Python sees it: (name, ordinal, slots, result, refusal) per row.
PyObject* table() {
  PyObject* rows = PyTuple_New(static_cast<Py_ssize_t>(kRows));
  if (rows == nullptr) return nullptr;
  for (std::size_t i = 0; i < kRows; ++i) {
    const orv::ExportEntry& e = kExports[i];
    const bool floating = e.result == orv::ResultKind::kFloating;
    PyObject* refusal = floating ? PyFloat_FromDouble(e.refusal)
                                 : PyLong_FromLongLong(static_cast<long long>(e.refusal));
    PyObject* row =
        Py_BuildValue("(s#is#sN)", e.name.data(), static_cast<Py_ssize_t>(e.name.size()), e.ordinal,
                      e.args.data(), static_cast<Py_ssize_t>(e.args.size()),
                      floating ? "floating" : "integer", refusal);
    if (row == nullptr) {
      Py_DECREF(rows);
      return nullptr;
    }
    PyTuple_SET_ITEM(rows, static_cast<Py_ssize_t>(i), row);
  }
  return rows;
}

PyObject* accepts(PyObject*, PyObject* arg) {
  const double value = PyFloat_AsDouble(arg);
  if (value == -1.0 && PyErr_Occurred()) return nullptr;
  return PyBool_FromLong(orv::sig::caller_ok(orv::python::to_single(value)));
}

PyMethodDef kMethods[] = {
    {"accepts", accepts, METH_O,
     "accepts(code) -> bool: is CODE, rounded to single precision, this build's ORVSIG32 "
     "caller code? (The code itself is not shown.)"},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT,
                       "orv._sig",
                       "ORVSIG32 exports as NumPy ufuncs, drawn from the export table.",
                       -1,
                       kMethods,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__sig() {
  import_array();
  import_umath();
  PyObject* m = PyModule_Create(&kModule);
  if (m == nullptr) return nullptr;
  PyObject* ufuncs = PyDict_New();
  PyObject* floors = PyDict_New();
  const auto add_rows = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (add_row<I>(ufuncs, floors) && ...);
  };
  const bool ok = ufuncs && floors && add_rows(std::make_index_sequence<kRows>{});
  if (!ok || PyModule_AddObject(m, "ufuncs", ufuncs) < 0) {
    Py_XDECREF(ufuncs);
    Py_XDECREF(floors);
    Py_DECREF(m);
    return nullptr;
  }
  if (PyModule_AddObject(m, "floors", floors) < 0 || PyModule_AddObject(m, "table", table()) < 0 ||
      PyModule_AddStringConstant(m, "version", ORV_VERSION) < 0 ||
      PyModule_AddStringConstant(m, "commit", ORV_BUILD_COMMIT) < 0) {
    Py_DECREF(m);
    return nullptr;
  }
  return m;
}
