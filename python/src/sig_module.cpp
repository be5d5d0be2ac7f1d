// orv._sig: one NumPy ufunc per ORVSIG32 export (WEP aside), drawn from the export table.
//
// Every row of orv::sig::kExports becomes a ufunc named as the export, taking its slots in
// order with the caller code last. Each ufunc has a loop for single-precision slots fed
// float32 and one fed float64 (rounded to single inside the loop, in the default
// environment, as a host rounds what it passes); rows with integer slots add loops fed int64,
// which refuse any value outside the 32-bit range. Each inner loop enters the default
// floating-point environment once, calls evaluate<I> (the gate, the formula, the one NaN)
// for every element, and restores the caller's register, flags included. A caller code
// broadcast over the loop is checked once, not per element.
//
// The floor ufuncs (orv._sig.floors) have the same signatures and loops and do no work:
// they return the first argument widened (a floating result) or 0; the benchmark measures
// the ufuncs against them.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "gate.h"
#include "loop_environment.h"
#include "orv_build_info.h"
#include "orvsig32_settings.h"

namespace {

using orv::sig::kExports;
using orv::sig::ResultOf;

constexpr std::size_t kRows = std::size(kExports);

template <std::size_t I>
constexpr std::string_view kSlots = kExports[I].args;

constexpr bool is_single_slot(char kind) {
  return kind == orv::kArgSingle || kind == orv::kArgCode;
}

// The element type a loop reads for slot J of row I: R for the single-precision slots
// (float or double), N for the integer and unread slots (int32 or int64).
template <std::size_t I, std::size_t J, class R, class N>
using In = std::conditional_t<is_single_slot(kSlots<I>[J]), R, N>;

template <class T>
constexpr int type_number() {
  if constexpr (std::is_same_v<T, float>) return NPY_FLOAT;
  if constexpr (std::is_same_v<T, double>) return NPY_DOUBLE;
  if constexpr (std::is_same_v<T, std::int32_t>) return NPY_INT32;
  if constexpr (std::is_same_v<T, std::int64_t>) return NPY_INT64;
}

// What a slot passes to the formula: a single (a double rounded once, to nearest, as the
// loop runs in the default environment) or a 32-bit integer (range-checked before).
template <char Kind, class T>
inline auto passed(T value) {
  if constexpr (is_single_slot(Kind)) {
    return static_cast<float>(value);
  } else {
    return static_cast<std::int32_t>(value);
  }
}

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

template <std::size_t I, bool Floor, class... A>
inline ResultOf<I> element(A... a) {
  if constexpr (Floor) {
    return floor_value<I>(a...);
  } else {
    return orv::sig::evaluate<I>(a...);
  }
}

// What slot J passes for the element read from it. With CODE_KNOWN the code slot passes
// the library's own code, checked once for the loop.
template <std::size_t I, std::size_t J, bool CodeKnown, class T>
inline auto slot_value(T value) {
  if constexpr (CodeKnown && kSlots<I>[J] == orv::kArgCode) {
    return orv::sig::kCallerCode;
  } else {
    return passed<kSlots<I>[J]>(value);
  }
}

// The loop over N elements laid out one after the other: the strides are compile-time
// constants, so that the compiler can vectorise the loop (the same operations in the same
// order in every lane give the same bits); the pointers are held in locals, which no store
// can change.
template <std::size_t I, class R, class N, bool Floor, bool CodeKnown>
void run(char* const* args, npy_intp n) {
  constexpr std::size_t S = kSlots<I>.size();
  using Out = ResultOf<I>;
  const auto each_slot = [&]<std::size_t... J>(std::index_sequence<J...>) {
    const std::tuple<const In<I, J, R, N>*...> in{
        reinterpret_cast<const In<I, J, R, N>*>(args[J])...};
    Out* const out = reinterpret_cast<Out*>(args[S]);
    for (npy_intp k = 0; k < n; ++k) {
      out[k] = element<I, Floor>(slot_value<I, J, CodeKnown>(std::get<J>(in)[k])...);
    }
  };
  each_slot(std::make_index_sequence<S>{});
}

// Any other layout (a broadcast scalar, every other element, a transposed view) in blocks:
// each slot that is not laid out one after the other is copied into a buffer, the block
// runs as above, and a result that is not is copied out.
template <std::size_t I, class R, class N, bool Floor, bool CodeKnown>
void run_in_blocks(char* const* args, const npy_intp* steps, npy_intp n) {
  constexpr std::size_t S = kSlots<I>.size();
  constexpr npy_intp kBlock = 256;
  using Out = ResultOf<I>;
  const auto each_slot = [&]<std::size_t... J>(std::index_sequence<J...>) {
    std::tuple<std::array<In<I, J, R, N>, kBlock>...> buffers;
    std::array<Out, kBlock> results;
    for (npy_intp start = 0; start < n; start += kBlock) {
      const npy_intp m = std::min(kBlock, n - start);
      char* block[S + 1];
      const auto gather = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
        using T = In<I, K, R, N>;
        char* const first = args[K] + start * steps[K];
        if ((CodeKnown && kSlots<I>[K] == orv::kArgCode) ||
            steps[K] == static_cast<npy_intp>(sizeof(T))) {
          block[K] = first;
        } else {
          T* const buffer = std::get<K>(buffers).data();
          if (steps[K] == 0) {
            std::fill_n(buffer, m, *reinterpret_cast<const T*>(first));  // a broadcast scalar
          } else {
            for (npy_intp k = 0; k < m; ++k) {
              buffer[k] = *reinterpret_cast<const T*>(first + k * steps[K]);
            }
          }
          block[K] = reinterpret_cast<char*>(buffer);
        }
      };
      (gather(std::integral_constant<std::size_t, J>{}), ...);
      char* const out = args[S] + start * steps[S];
      const bool direct = steps[S] == static_cast<npy_intp>(sizeof(Out));
      block[S] = direct ? out : reinterpret_cast<char*>(results.data());
      run<I, R, N, Floor, CodeKnown>(block, m);
      if (!direct) {
        for (npy_intp k = 0; k < m; ++k) *reinterpret_cast<Out*>(out + k * steps[S]) = results[k];
      }
    }
  };
  each_slot(std::make_index_sequence<S>{});
}

// Are the slots the loop reads, and the result, each one element after the other?
template <std::size_t I, class R, class N, bool CodeKnown>
bool contiguous(const npy_intp* steps) {
  constexpr std::size_t S = kSlots<I>.size();
  bool all = steps[S] == static_cast<npy_intp>(sizeof(ResultOf<I>));
  const auto each_slot = [&]<std::size_t... J>(std::index_sequence<J...>) {
    ((all = all && ((CodeKnown && kSlots<I>[J] == orv::kArgCode) ||
                    steps[J] == static_cast<npy_intp>(sizeof(In<I, J, R, N>)))),
     ...);
  };
  each_slot(std::make_index_sequence<S>{});
  return all;
}

const char* const kArgNames[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};

template <std::size_t I>
const char* arg_name(std::size_t j) {
  return kSlots<I>[j] == orv::kArgCode ? "code" : kArgNames[j];
}

// An int64 loop first checks that every integer it is given fits 32 bits, and raises
// OverflowError naming the export and the argument when one does not; never a silent wrap.
// These loops hold the GIL (the loop selector says they need the API).
template <std::size_t I, class N>
bool integers_fit(char* const* args, const npy_intp* steps, npy_intp n) {
  if constexpr (std::is_same_v<N, std::int32_t>) {
    return true;
  } else {
    for (std::size_t j = 0; j < kSlots<I>.size(); ++j) {
      if (is_single_slot(kSlots<I>[j])) continue;
      for (npy_intp k = 0; k < n; ++k) {
        const std::int64_t v = *reinterpret_cast<const std::int64_t*>(args[j] + k * steps[j]);
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
          PyErr_Format(PyExc_OverflowError,
                       "%s: argument %s is %lld, outside the 32-bit integer range "
                       "-2147483648 to 2147483647",
                       std::string(kExports[I].name).c_str(), arg_name<I>(j),
                       static_cast<long long>(v));
          return false;
        }
      }
    }
    return true;
  }
}

template <std::size_t I, class R, class N, bool Floor>
void loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
  const npy_intp n = dimensions[0];
  if (n <= 0 || !integers_fit<I, N>(args, steps, n)) return;
  const orv::python::LoopEnvironment environment;
  constexpr std::size_t S = kSlots<I>.size();
  if constexpr (kExports[I].has_code()) {
    if (steps[S - 1] == 0) {
      // One code for the whole loop: checked once.
      using C = In<I, S - 1, R, N>;
      const float code = static_cast<float>(*reinterpret_cast<const C*>(args[S - 1]));
      if (!orv::sig::caller_ok(code)) {
        for (npy_intp k = 0; k < n; ++k) {
          *reinterpret_cast<ResultOf<I>*>(args[S] + k * steps[S]) = orv::sig::kRefusal<I>;
        }
        return;
      }
      if (contiguous<I, R, N, true>(steps)) {
        run<I, R, N, Floor, true>(args, n);
      } else {
        run_in_blocks<I, R, N, Floor, true>(args, steps, n);
      }
      return;
    }
  }
  if (contiguous<I, R, N, false>(steps)) {
    run<I, R, N, Floor, false>(args, n);
  } else {
    run_in_blocks<I, R, N, Floor, false>(args, steps, n);
  }
}

// ---------------------------------------------------------------------------------------
// The loops of a row and their type codes.

template <std::size_t I>
constexpr bool kHasIntegers = kSlots<I>.find_first_of("ix") != std::string_view::npos;

template <std::size_t I>
constexpr std::size_t kLoopCount = kHasIntegers<I> ? 4 : 2;

template <std::size_t I>
struct RowLoops {
  static constexpr std::size_t S = kSlots<I>.size();
  std::array<PyUFuncGenericFunction, kLoopCount<I>> work{};
  std::array<PyUFuncGenericFunction, kLoopCount<I>> floor{};
  std::array<char, kLoopCount<I>*(S + 1)> types{};
  std::array<void*, kLoopCount<I>> data{};

  template <class R, class N>
  void add(std::size_t at) {
    work[at] = &loop<I, R, N, false>;
    floor[at] = &loop<I, R, N, true>;
    const auto each_slot = [&]<std::size_t... J>(std::index_sequence<J...>) {
      ((types[at * (S + 1) + J] = static_cast<char>(type_number<In<I, J, R, N>>())), ...);
    };
    each_slot(std::make_index_sequence<S>{});
    types[at * (S + 1) + S] = static_cast<char>(type_number<ResultOf<I>>());
  }

  RowLoops() {
    add<float, std::int32_t>(0);
    add<double, std::int32_t>(1);
    if constexpr (kHasIntegers<I>) {
      add<float, std::int64_t>(2);
      add<double, std::int64_t>(3);
    }
  }
};

// Row I's loops; the ufunc keeps pointers into them for as long as the process runs.
template <std::size_t I>
RowLoops<I>& loops_of() {
  static RowLoops<I> loops;
  return loops;
}

// ---------------------------------------------------------------------------------------
// Type resolution: which loop a call takes, and a TypeError that names the export and what
// it takes for anything that is not a real number (object, string, complex, ...).

std::string g_signatures[kRows];  // "SIG101(p1, p2, p3, code) -> int32", for messages

// NumPy's own ordering of kinds for the value-based treatment of scalars: when 0-d inputs
// meet arrays of at least their kind, a scalar's value, not its dtype, decides.
int kind_order(char kind) {
  switch (kind) {
    case 'b': return 0;
    case 'u':
    case 'i': return 1;
    case 'f':
    case 'c': return 2;
    default: return 3;
  }
}

// Is the 0-d array's value exactly a single-precision number (no rounding at all, so that
// NumPy's own conversion, in whatever environment the caller has, gives the same single)?
// Told from the bits, with no floating-point operation. NaNs and subnormals are not: they
// go the way of the float64 loop, which rounds in the default environment.
bool integer_is_single(std::uint64_t magnitude) {
  while (magnitude != 0 && (magnitude & 1) == 0) magnitude >>= 1;
  return magnitude < (std::uint64_t{1} << 24);  // the odd part fits the significand
}

bool exact_single(PyArrayObject* scalar) {
  const PyArray_Descr* d = PyArray_DESCR(scalar);
  const void* p = PyArray_DATA(scalar);
  if (d->type_num == NPY_DOUBLE) {
    std::uint64_t bits;
    std::memcpy(&bits, p, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) return fraction == 0;  // an infinity; not a NaN
    if (exponent == 0) return fraction == 0;      // a zero; not a double subnormal
    const int e = exponent - 1023;
    return e >= -126 && e <= 127 && (fraction & ((std::uint64_t{1} << 29) - 1)) == 0;
  }
  if ((d->kind == 'i' || d->kind == 'u') && (d->elsize == 4 || d->elsize == 8)) {
    std::uint64_t magnitude;
    if (d->kind == 'i') {
      std::int64_t i;
      if (d->elsize == 8) {
        std::memcpy(&i, p, 8);
      } else {
        std::int32_t j;
        std::memcpy(&j, p, 4);
        i = j;
      }
      magnitude = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    } else if (d->elsize == 8) {
      std::memcpy(&magnitude, p, 8);
    } else {
      std::uint32_t j;
      std::memcpy(&j, p, 4);
      magnitude = j;
    }
    return integer_is_single(magnitude);
  }
  return false;
}

// Does the 0-d integer array's value fit 32 bits?
bool fits_int32(PyArrayObject* scalar) {
  const PyArray_Descr* d = PyArray_DESCR(scalar);
  const void* p = PyArray_DATA(scalar);
  if (d->kind == 'u') {
    std::uint64_t i = 0;
    std::memcpy(&i, p, d->elsize <= 8 ? static_cast<std::size_t>(d->elsize) : 8);
    return i <= 2147483647u;
  }
  std::int64_t i = 0;
  if (d->elsize == 8) {
    std::memcpy(&i, p, 8);
  } else {
    return true;  // 4 bytes or fewer
  }
  return i >= -2147483648LL && i <= 2147483647LL;
}

int type_error(std::size_t row, const char* arg, PyArray_Descr* got, bool integer_slot) {
  PyObject* repr = PyObject_Str(reinterpret_cast<PyObject*>(got));
  PyErr_Format(PyExc_TypeError,
               "%s takes %s; argument %s is an array of %S, which it does not take: %s",
               std::string(kExports[row].name).c_str(), g_signatures[row].c_str(), arg, repr,
               integer_slot ? "an integer slot takes int32 (or a smaller integer type, or int64 "
                              "holding 32-bit values)"
                            : "a single slot takes float32 (or float64, bool or an integer type, "
                              "rounded to float32 as a host rounds what it passes)");
  Py_XDECREF(repr);
  return -1;
}

template <std::size_t I>
int resolve(PyUFuncObject*, NPY_CASTING, PyArrayObject** operands, PyObject*,
            PyArray_Descr** out_dtypes) {
  constexpr std::size_t S = kSlots<I>.size();
  int scalar_kind = -1, array_kind = -1;
  for (std::size_t j = 0; j < S; ++j) {
    const int kind = kind_order(PyArray_DESCR(operands[j])->kind);
    int& k = PyArray_NDIM(operands[j]) == 0 ? scalar_kind : array_kind;
    if (kind > k) k = kind;
  }
  const bool by_value = scalar_kind >= 0 && array_kind >= 0 && scalar_kind <= array_kind;

  bool single = true, int32 = true;
  for (std::size_t j = 0; j < S; ++j) {
    PyArrayObject* op = operands[j];
    PyArray_Descr* d = PyArray_DESCR(op);
    const bool value = by_value && PyArray_NDIM(op) == 0;
    if (d->type_num == NPY_OBJECT && PyArray_NDIM(op) == 0) {
      // A Python integer beyond 64 bits arrives as an object scalar.
      PyObject* item = PyArray_GETITEM(op, PyArray_BYTES(op));
      const bool is_int = item != nullptr && PyLong_Check(item);
      Py_XDECREF(item);
      if (is_int) {
        PyErr_Format(PyExc_OverflowError, "%s: argument %s is an integer %s",
                     std::string(kExports[I].name).c_str(), arg_name<I>(j),
                     is_single_slot(kSlots<I>[j])
                         ? "too large for NumPy's 64-bit integers: pass it as a float, which "
                           "is rounded to single precision"
                         : "outside the 32-bit integer range -2147483648 to 2147483647");
        return -1;
      }
    }
    if (is_single_slot(kSlots<I>[j])) {
      if (d->kind != 'b' && d->kind != 'i' && d->kind != 'u' && d->kind != 'f') {
        return type_error(I, arg_name<I>(j), d, false);
      }
      const bool exact_type = d->kind == 'b' || (d->kind == 'f' && d->elsize <= 4) ||
                              ((d->kind == 'i' || d->kind == 'u') && d->elsize <= 2);
      if (!exact_type && !(value && exact_single(op))) single = false;
    } else {
      if ((d->kind != 'b' && d->kind != 'i' && d->kind != 'u') ||
          (d->kind == 'u' && d->elsize >= 8)) {
        return type_error(I, arg_name<I>(j), d, true);
      }
      const bool exact_type = d->kind == 'b' || (d->kind == 'i' && d->elsize <= 4) ||
                              (d->kind == 'u' && d->elsize <= 2);
      if (!exact_type && !(value && fits_int32(op))) int32 = false;
    }
  }
  const std::size_t at = (single ? 0 : 1) + (int32 ? 0 : 2);
  const RowLoops<I>& loops = loops_of<I>();
  for (std::size_t j = 0; j <= S; ++j) {
    out_dtypes[j] = PyArray_DescrFromType(loops.types[at * (S + 1) + j]);
    if (out_dtypes[j] == nullptr) {
      for (std::size_t k = 0; k < j; ++k) Py_DECREF(out_dtypes[k]);
      return -1;
    }
  }
  return 0;
}

// The loop of the resolved type codes; the int64 loops need the API, to raise.
int select_loop(PyUFuncObject* ufunc, PyArray_Descr** dtypes, PyUFuncGenericFunction* loop,
                void** data, int* needs_api) {
  for (int k = 0; k < ufunc->ntypes; ++k) {
    bool match = true;
    bool wide_integers = false;
    for (int j = 0; j < ufunc->nargs; ++j) {
      const int t = static_cast<unsigned char>(ufunc->types[k * ufunc->nargs + j]);
      match = match && dtypes[j]->type_num == t;
      wide_integers = wide_integers || (j < ufunc->nin && t == NPY_INT64);
    }
    if (match) {
      *loop = ufunc->functions[k];
      *data = ufunc->data[k];
      if (wide_integers) *needs_api = 1;
      return 0;
    }
  }
  PyErr_Format(PyExc_TypeError, "%s: no loop for the resolved types", ufunc->name);
  return -1;
}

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
std::string signature_text() {
  std::string s(kExports[I].name);
  s += "(";
  for (std::size_t j = 0; j < kSlots<I>.size(); ++j) {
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
  for (std::size_t j = 0; j < kSlots<I>.size(); ++j) {
    if (j) s += ", ";
    s += std::string(arg_name<I>(j)) + " " + type_name(kSlots<I>[j]);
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
    RowLoops<I>& loops = loops_of<I>();
    constexpr int S = static_cast<int>(kSlots<I>.size());
    g_signatures[I] = signature_text<I>();
    Strings& text = g_strings[I];
    text.name = std::string(kExports[I].name);
    text.floor_name = "floor_" + text.name;
    text.doc = doc_text<I>();
    for (bool floor : {false, true}) {
      PyObject* f = PyUFunc_FromFuncAndData(
          floor ? loops.floor.data() : loops.work.data(), loops.data.data(), loops.types.data(),
          static_cast<int>(kLoopCount<I>), S, 1, PyUFunc_None,
          floor ? text.floor_name.c_str() : text.name.c_str(),
          floor ? "No work: the first argument widened, or 0 (a benchmark floor)."
                : text.doc.c_str(),
          0);
      if (f == nullptr) return false;
      auto* u = reinterpret_cast<PyUFuncObject*>(f);
      u->type_resolver = &resolve<I>;
      u->legacy_inner_loop_selector = &select_loop;
      const int failed = PyDict_SetItemString(floor ? floors : ufuncs, text.name.c_str(), f);
      Py_DECREF(f);
      if (failed) return false;
    }
    return true;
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
