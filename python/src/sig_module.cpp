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
// The loops come in copies for several instruction sets (sig_loops.cpp), all of the same
// bits; the best one the processor runs is chosen at import, or the one ORV_LOOPS names.
//
// The floor ufuncs (orv._sig.floors, in a build with ORV_PYTHON_FLOORS: the build tree's, not
// the wheel's) have the same signatures and loops and do no work but read every argument
// once and write a result; the benchmark measures the ufuncs against them.
#include "numpy_api.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "docstring.h"
#include "gate.h"
#include "loop_environment.h"
#include "loop_table.h"
#include "orv_build_info.h"
#include "orvsig32_settings.h"
#include "ufunc_factory.h"

namespace {

using orv::sig::kExports;
using orv::sig::ResultOf;

constexpr std::size_t kRows = std::size(kExports);

template <std::size_t I>
std::string signature_text();

// The copy of the loops in use (loop_table.h), chosen at import and switched by use_loops.
std::atomic<const orvloops::LoopTable*> g_loops{nullptr};

// Row I of the table as the ufunc machinery sees it; its loops are the copy's in use.
template <std::size_t I, bool Floor>
struct SigRow {
  static constexpr std::string_view kName = kExports[I].name;
  static constexpr std::string_view kSlots = kExports[I].args;
  using Result = ResultOf<I>;
  static const char* arg_name(std::size_t j) { return orv::python::slot_arg_name(kSlots, j); }
  static const std::string& signature() {
    static const std::string text = signature_text<I>();
    return text;
  }
  static int run(char* const* args, npy_intp n, const npy_intp* steps, unsigned wide) {
    const orvloops::LoopTable* table = g_loops.load(std::memory_order_acquire);
    return (Floor ? table->floor : table->work)[I](args, n, steps, wide);
  }
};

// ---------------------------------------------------------------------------------------
// The copies of the loops: for x86-64 the baseline, AVX2 and AVX-512 (F, BW, CD, DQ, VL: the
// x86-64-v4 level), elsewhere the baseline only.

struct LoopCopy {
  const char* name;
  const orvloops::LoopTable& (*table)();
  bool (*runs)();
};

constexpr LoopCopy kCopies[] = {
    {"baseline", &orv_sig_loops_baseline, [] { return true; }},
#if defined(ORV_LOOP_COPIES_X86_64)
    {"avx2", &orv_sig_loops_avx2, [] {
       __builtin_cpu_init();
       return __builtin_cpu_supports("avx2") != 0;
     }},
    {"avx512", &orv_sig_loops_avx512, [] {
       __builtin_cpu_init();
       return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
              __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
              __builtin_cpu_supports("avx512vl");
     }},
#endif
};

// The names of the copies this processor runs, best last.
PyObject* runnable_copies() {
  PyObject* names = PyList_New(0);
  for (const LoopCopy& c : kCopies) {
    if (names != nullptr && c.runs()) {
      PyObject* name = PyUnicode_FromString(c.name);
      if (name == nullptr || PyList_Append(names, name) < 0) Py_CLEAR(names);
      Py_XDECREF(name);
    }
  }
  if (names == nullptr) return nullptr;
  PyObject* tuple = PyList_AsTuple(names);
  Py_DECREF(names);
  return tuple;
}

// Selects the copy NAME; false with ValueError when there is none of that name or this
// processor cannot run it.
bool select_copy(const char* name) {
  for (const LoopCopy& c : kCopies) {
    if (std::strcmp(c.name, name) != 0) continue;
    if (!c.runs()) {
      PyErr_Format(PyExc_ValueError,
                   "the %s copy of the orv loops needs instructions this processor lacks", name);
      return false;
    }
    g_loops.store(&c.table(), std::memory_order_release);
    return true;
  }
  PyObject* names = runnable_copies();
  PyErr_Format(PyExc_ValueError, "there is no copy of the orv loops called '%s': this build has %s "
               "(this processor runs %S)", name,
#if defined(ORV_LOOP_COPIES_X86_64)
               "baseline, avx2 and avx512",
#else
               "baseline only",
#endif
               names);
  Py_XDECREF(names);
  return false;
}

// The best copy this processor runs, or the one ORV_LOOPS names.
bool select_at_import() {
  const char* forced = std::getenv("ORV_LOOPS");
  if (forced != nullptr && *forced != '\0') {
    if (select_copy(forced)) return true;
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    PyErr_Format(PyExc_ImportError, "ORV_LOOPS=%s: %S", forced, value);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(trace);
    return false;
  }
  const LoopCopy* best = &kCopies[0];
  for (const LoopCopy& c : kCopies) {
    if (c.runs()) best = &c;
  }
  g_loops.store(&best->table(), std::memory_order_release);
  return true;
}

PyObject* loops(PyObject*, PyObject*) {
  return PyUnicode_FromString(g_loops.load(std::memory_order_acquire)->target);
}

PyObject* use_loops(PyObject*, PyObject* arg) {
  const char* name = PyUnicode_AsUTF8(arg);
  if (name == nullptr || !select_copy(name)) return nullptr;
  Py_RETURN_NONE;
}

// ---------------------------------------------------------------------------------------
// The ufuncs.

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
  return orv::python::ufunc_doc(
      kExports[I], "ORVSIG32", signature_text<I>(),
      "Single slots and the code take float32 (float64 and integers are rounded to float32 "
      "as a host rounds them), integer and unread slots int32 (or int64 within the 32-bit "
      "range). The same bits as the library, in any floating-point state of the calling "
      "thread.");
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
#if defined(ORV_PYTHON_FLOORS)
    PyObject* floor = orv::python::UfuncFactory<SigRow<I, true>>::make(
        text.floor_name.c_str(), "No work but reading every argument once and writing a result "
                                 "(a benchmark floor).");
    if (floor == nullptr) return false;
    const int floor_failed = PyDict_SetItemString(floors, text.name.c_str(), floor);
    Py_DECREF(floor);
    return floor_failed == 0;
#else
    (void)floors;
    return true;
#endif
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
    {"loops", loops, METH_NOARGS,
     "loops() -> str: the copy of the loops in use (baseline, avx2 or avx512), chosen at import "
     "from what the processor has, or by the environment variable ORV_LOOPS."},
    {"use_loops", use_loops, METH_O,
     "use_loops(name): every ufunc runs the copy NAME from now on (for tests and benchmarks; "
     "each copy gives the same bits)."},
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
  if (!select_at_import()) return nullptr;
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
#if defined(ORV_PYTHON_FLOORS)
  const int floors_added = PyModule_AddObject(m, "floors", floors);
#else
  Py_DECREF(floors);
  const int floors_added = 0;
#endif
  if (floors_added < 0 || PyModule_AddObject(m, "table", table()) < 0 ||
      PyModule_AddObject(m, "loop_copies", runnable_copies()) < 0 ||
      PyModule_AddStringConstant(m, "version", ORV_VERSION) < 0 ||
      PyModule_AddStringConstant(m, "commit", ORV_BUILD_COMMIT) < 0) {
    Py_DECREF(m);
    return nullptr;
  }
  return m;
}
