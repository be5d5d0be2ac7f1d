// Row I of ORVSIG32's table as a ufunc loop runs it (ufunc_loop.h): each element is
// evaluate<I>, the gate, the formula and the one NaN; a floor (Floor) reads every argument
// once and does no other work, for the benchmark.
#ifndef ORV_PYTHON_SIG_LOOP_ROW_H
#define ORV_PYTHON_SIG_LOOP_ROW_H

#include <string_view>

#include "gate.h"
#include "orv/floor_value.h"
#include "slot_dtypes.h"

namespace orv::python {

template <std::size_t I, bool Floor>
struct SigLoopRow {
  static constexpr std::string_view kName = sig::kExports[I].name;
  static constexpr std::string_view kSlots = sig::kExports[I].args;
  using Result = sig::ResultOf<I>;
  static constexpr bool kGateOnce = sig::kExports[I].has_code() && !Floor;
  static constexpr bool kSlowCalls = false;
  static constexpr Result kRefusal = sig::kRefusal<I>;
  static constexpr float kCode = sig::kCallerCode;
  static bool code_ok(float code) { return sig::caller_ok(code); }
  static const char* arg_name(std::size_t j) { return slot_arg_name(kSlots, j); }
  template <class... A>
  static Result call(A... a) {
    if constexpr (Floor) {
      return orv::floor_value<Result>(a...);
    } else {
      return sig::evaluate<I>(a...);
    }
  }
};

}  // namespace orv::python

#endif
