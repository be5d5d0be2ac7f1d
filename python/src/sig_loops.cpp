// One copy of orv._sig's ufunc loops, for the instruction set ORV_LOOP_TARGET names, with
// the library's formulas compiled into it: python/CMakeLists.txt builds this file once per
// target, each time with the libraries' exactness flags (no contraction into fused
// multiply-adds, no fast-math) and the target's -march, and the module picks one at import
// from what the processor has.
//
// Everything of the project's that the loops call sits inside an inline namespace named for
// the target, so that each copy's functions are its own symbols: no function compiled for
// one instruction set can be merged with, or called in place of, another copy's. The
// standard headers the project's headers use are included first, outside it.
#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "loop_table.h"
#include "numpy_api.h"

#ifndef ORV_LOOP_TARGET
#error "build with ORV_LOOP_TARGET set to the copy's name (baseline, avx2, avx512)"
#endif
#define ORV_CONCAT_(a, b) a##b
#define ORV_CONCAT(a, b) ORV_CONCAT_(a, b)

inline namespace ORV_CONCAT(orv_loops_, ORV_LOOP_TARGET) {
#include "bands.cpp"
#include "levels.cpp"
#include "measures.cpp"
#include "sig_loop_row.h"
#include "ufunc_loop.h"
#include "wep.cpp"
}  // namespace ORV_CONCAT(orv_loops_, ORV_LOOP_TARGET)

namespace {

namespace copy = ORV_CONCAT(orv_loops_, ORV_LOOP_TARGET);
using copy::orv::sig::kExports;
constexpr std::size_t kRows = std::size(kExports);

template <std::size_t I, bool Floor>
constexpr orvloops::LoopFunction loop_of() {
  if constexpr (kExports[I].has_code()) {
    return &copy::orv::python::UfuncLoop<copy::orv::python::SigLoopRow<I, Floor>>::run;
  } else {
    return nullptr;  // WEP
  }
}

template <bool Floor, std::size_t... I>
constexpr std::array<orvloops::LoopFunction, kRows> loops(std::index_sequence<I...>) {
  return {loop_of<I, Floor>()...};
}

constexpr auto kWork = loops<false>(std::make_index_sequence<kRows>{});
#if defined(ORV_PYTHON_FLOORS)
constexpr auto kFloor = loops<true>(std::make_index_sequence<kRows>{});
constexpr const orvloops::LoopFunction* kFloors = kFloor.data();
#else
constexpr const orvloops::LoopFunction* kFloors = nullptr;
#endif

}  // namespace

#define ORV_STRING_(x) #x
#define ORV_STRING(x) ORV_STRING_(x)

const orvloops::LoopTable& ORV_CONCAT(orv_sig_loops_, ORV_LOOP_TARGET)() {
  static constexpr orvloops::LoopTable table{ORV_STRING(ORV_LOOP_TARGET), kWork.data(), kFloors,
                                                kRows};
  return table;
}
