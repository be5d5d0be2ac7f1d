// The inner loop of an export's ufunc, for any mix of narrow and wide slots.
//
// A Row describes one export:
//   kName, kSlots (the slot letters), kSignature (for messages), using Result;
//   call(narrow slot values...)   one element: the export's gate and formula;
//   kGateOnce                     a caller code broadcast over the loop is checked once:
//                                 refused, every element gets kRefusal; accepted, the code
//                                 slot passes kCode and is not read again;
//   kSlowCalls                    each call is slow (it reads a file): smaller blocks, and
//                                 Python's signal handlers run between them.
//
// The elements are taken in blocks. A slot whose elements lie one after the other in its
// narrow type is read in place; any other (a wide type, a stride, a broadcast scalar) is
// converted into a block buffer of the narrow type first, a broadcast scalar once for the
// whole loop. The block then runs with compile-time strides, so the compiler can vectorise
// it (the same operations in the same order in every lane give the same bits).
//
// The loop enters the default floating-point environment once and restores the caller's
// register, flags included, when it ends. It releases the GIL where it holds it, and takes
// it only to raise: an int64 outside the 32-bit range is an OverflowError naming the
// export, the argument and the value, never a silent wrap.
#ifndef ORV_PYTHON_UFUNC_LOOP_H
#define ORV_PYTHON_UFUNC_LOOP_H

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "loop_environment.h"
#include "numpy_api.h"
#include "slot_dtypes.h"

namespace orv::python {

template <class Row, std::size_t J>
using Narrow = std::conditional_t<is_single_slot(Row::kSlots[J]), float, std::int32_t>;
template <class Row, std::size_t J>
using Wide = std::conditional_t<is_single_slot(Row::kSlots[J]), double, std::int64_t>;

// Releases the GIL for the life of the object where this thread holds it (NumPy keeps it
// for short loops, and NumPy 1 for loops that may raise).
class WithoutGil {
 public:
  explicit WithoutGil(bool wanted) : saved_(wanted && PyGILState_Check() ? PyEval_SaveThread() : nullptr) {}
  ~WithoutGil() {
    if (saved_ != nullptr) PyEval_RestoreThread(saved_);
  }
  WithoutGil(const WithoutGil&) = delete;
  WithoutGil& operator=(const WithoutGil&) = delete;

 private:
  PyThreadState* saved_;
};

// Raises from any thread, with or without the GIL.
template <class... A>
void raise_with_gil(PyObject* type, const char* format, A... args) {
  const PyGILState_STATE state = PyGILState_Ensure();
  PyErr_Format(type, format, args...);
  PyGILState_Release(state);
}

// Runs Python's signal handlers; false when one raised (KeyboardInterrupt, say).
inline bool signals_handled() {
  const PyGILState_STATE state = PyGILState_Ensure();
  const bool ok = PyErr_CheckSignals() == 0;
  PyGILState_Release(state);
  return ok;
}

template <class Row>
class UfuncLoop {
  static constexpr std::size_t S = Row::kSlots.size();
  using Result = typename Row::Result;
  static constexpr npy_intp kBlock = Row::kSlowCalls ? 16 : 256;
  // Below this, releasing and taking back the GIL costs more than the loop.
  static constexpr npy_intp kReleaseAbove = 2048;

  template <std::size_t J>
  static constexpr bool is_code = Row::kSlots[J] == kArgCode;

 public:
  // args, n, steps as NumPy passes them; bit J of WIDE set for a slot fed its wide type.
  // Returns 0, or -1 with a Python error set.
  static int run(char* const* args, npy_intp n, const npy_intp* steps, unsigned wide) {
    if (n <= 0) return 0;
    const WithoutGil unlocked(Row::kSlowCalls || n > kReleaseAbove);
    // Slow rows are the libraries' own exports, which keep the caller's environment
    // themselves; they run Python's signal handlers between blocks, in the caller's state.
    std::conditional_t<Row::kSlowCalls, std::monostate, LoopEnvironment> environment;
    (void)environment;
    if constexpr (Row::kGateOnce) {
      constexpr std::size_t C = S - 1;
      if (steps[C] == 0) {
        const float code = (wide >> C) & 1 ? single(*reinterpret_cast<const double*>(args[C]))
                                           : *reinterpret_cast<const float*>(args[C]);
        if (!Row::code_ok(code)) {
          for (npy_intp k = 0; k < n; ++k) {
            std::memcpy(args[S] + k * steps[S], &Row::kRefusal, sizeof(Result));
          }
          return 0;
        }
        return UfuncLoop::blocks<true>(args, n, steps, wide);
      }
    }
    return UfuncLoop::blocks<false>(args, n, steps, wide);
  }

 private:
  // A double rounded to single as a host rounds what it passes: inside the loop's default
  // environment, or entering it where the loop has none.
  static float single(double v) {
    if constexpr (Row::kSlowCalls) {
      return to_single(v);
    } else {
      return static_cast<float>(v);
    }
  }

  template <std::size_t J, bool CodeKnown>
  static auto value(const Narrow<Row, J>* p, npy_intp k) {
    if constexpr (CodeKnown && is_code<J>) {
      return Row::kCode;
    } else {
      return p[k];
    }
  }

  // The block of N elements: every slot read in place, one after the other.
  template <bool CodeKnown>
  static void kernel(const std::array<const void*, S>& in, Result* out, npy_intp n) {
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      const std::tuple<const Narrow<Row, J>*...> p{static_cast<const Narrow<Row, J>*>(in[J])...};
      for (npy_intp k = 0; k < n; ++k) {
        out[k] = Row::call(value<J, CodeKnown>(std::get<J>(p), k)...);
      }
    }(std::make_index_sequence<S>{});
  }

  template <std::size_t J, bool CodeKnown>
  static bool in_place(const npy_intp* steps, unsigned wide) {
    if constexpr (CodeKnown && is_code<J>) {
      return true;
    } else {
      return ((wide >> J) & 1) == 0 &&
             steps[J] == static_cast<npy_intp>(sizeof(Narrow<Row, J>));
    }
  }

  // Converts M elements of slot J from FIRST (stride STEP) into BUFFER; false with an
  // OverflowError raised when an int64 does not fit 32 bits.
  template <std::size_t J>
  static bool convert(const char* first, npy_intp step, bool wide, npy_intp m,
                      Narrow<Row, J>* buffer) {
    using N = Narrow<Row, J>;
    using W = Wide<Row, J>;
    if (!wide) {
      if (step == 0) {
        std::fill_n(buffer, m, *reinterpret_cast<const N*>(first));
      } else {
        for (npy_intp k = 0; k < m; ++k) buffer[k] = *reinterpret_cast<const N*>(first + k * step);
      }
      return true;
    }
    if constexpr (std::is_same_v<W, double>) {
      const auto narrowed = [](W v) { return single(v); };
      if (step == 0) {
        std::fill_n(buffer, m, narrowed(*reinterpret_cast<const W*>(first)));
      } else if (step == static_cast<npy_intp>(sizeof(W))) {
        const W* w = reinterpret_cast<const W*>(first);
        for (npy_intp k = 0; k < m; ++k) buffer[k] = narrowed(w[k]);
      } else {
        for (npy_intp k = 0; k < m; ++k) buffer[k] = narrowed(*reinterpret_cast<const W*>(first + k * step));
      }
      return true;
    } else {
      // Narrow every element and note whether any did not fit: v fits 32 bits exactly
      // when v + 2^31, taken as unsigned, is below 2^32. Only then look for which.
      std::uint64_t misfit = 0;
      const auto load = [&](npy_intp k) { return *reinterpret_cast<const W*>(first + k * step); };
      const auto narrow = [&](W v, N* __restrict to) {
        *to = static_cast<N>(v);
        return (static_cast<std::uint64_t>(v) + 0x80000000u) >> 32;
      };
      if (step == static_cast<npy_intp>(sizeof(W))) {
        const W* __restrict w = reinterpret_cast<const W*>(first);
        N* __restrict to = buffer;
        for (npy_intp k = 0; k < m; ++k) misfit |= narrow(w[k], to + k);
      } else {
        for (npy_intp k = 0; k < m; ++k) misfit |= narrow(load(k), buffer + k);
      }
      const bool fits = misfit == 0;
      if (fits) return true;
      for (npy_intp k = 0; k < m; ++k) {
        const W v = load(k);
        if (v != static_cast<W>(static_cast<N>(v))) {
          raise_with_gil(PyExc_OverflowError,
                         "%s: argument %s is %lld, outside the 32-bit integer range "
                         "-2147483648 to 2147483647",
                         std::string(Row::kName).c_str(), Row::arg_name(J),
                         static_cast<long long>(v));
          break;
        }
      }
      return false;
    }
  }

  template <bool CodeKnown>
  static int blocks(char* const* args, npy_intp n, const npy_intp* steps, unsigned wide) {
    const bool direct_out = steps[S] == static_cast<npy_intp>(sizeof(Result));
    std::array<const void*, S> in{};
    const bool all_in_place = [&]<std::size_t... J>(std::index_sequence<J...>) {
      return (in_place<J, CodeKnown>(steps, wide) && ...);
    }(std::make_index_sequence<S>{});
    if (all_in_place && direct_out && !Row::kSlowCalls) {
      // One stretch for the whole loop.
      for (std::size_t j = 0; j < S; ++j) in[j] = args[j];
      kernel<CodeKnown>(in, reinterpret_cast<Result*>(args[S]), n);
      return 0;
    }
    return with_buffers<CodeKnown>(args, n, steps, wide, direct_out, std::make_index_sequence<S>{});
  }

  template <bool CodeKnown, std::size_t... J>
  static int with_buffers(char* const* args, npy_intp n, const npy_intp* steps, unsigned wide,
                          bool direct_out, std::index_sequence<J...>) {
    std::tuple<std::array<Narrow<Row, J>, kBlock>...> buffers;
    std::array<Result, kBlock> results;
    // A broadcast scalar is converted once, for every block.
    const std::array<bool, S> once{(steps[J] == 0 && !in_place<J, CodeKnown>(steps, wide))...};
    bool ok = true;
    ((ok = ok && (!once[J] || convert<J>(args[J], 0, (wide >> J) & 1, kBlock,
                                         std::get<J>(buffers).data()))),
     ...);
    if (!ok) return -1;
    auto last_check = std::chrono::steady_clock::now();
    for (npy_intp start = 0; start < n; start += kBlock) {
      const npy_intp m = std::min(kBlock, n - start);
      std::array<const void*, S> in{};
      ((ok = ok && [&] {
         if (in_place<J, CodeKnown>(steps, wide)) {
           in[J] = args[J] + start * steps[J];
           return true;
         }
         in[J] = std::get<J>(buffers).data();
         return once[J] || convert<J>(args[J] + start * steps[J], steps[J], (wide >> J) & 1, m,
                                      std::get<J>(buffers).data());
       }()),
       ...);
      if (!ok) return -1;
      char* const out = args[S] + start * steps[S];
      Result* const to = direct_out ? reinterpret_cast<Result*>(out) : results.data();
      kernel<CodeKnown>(in, to, m);
      if (!direct_out) {
        for (npy_intp k = 0; k < m; ++k) std::memcpy(out + k * steps[S], &results[k], sizeof(Result));
      }
      if constexpr (Row::kSlowCalls) {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_check > std::chrono::milliseconds(20)) {
          if (!signals_handled()) return -1;
          last_check = now;
        }
      }
    }
    return 0;
  }
};

}  // namespace orv::python

#endif
