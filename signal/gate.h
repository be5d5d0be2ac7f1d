// The caller gate and the result rules shared by every ORVSIG32 export, and how a row of
// the export table becomes a call: evaluate<I> is the gate, the formula on the slots it
// reads and the one NaN, in whatever floating-point environment the caller has set;
// exported<I> is that under the default environment, which is what each export runs.
// Array bindings enter the default environment once for a whole loop and call
// evaluate<I> for each element.
#ifndef ORVSIG32_GATE_H
#define ORVSIG32_GATE_H

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "exports.h"
#include "orv/caller_code.h"
#include "orv/default_environment.h"
#include "orv/signature.h"
#include "orvsig32_settings.h"

namespace orv::sig {

// Exact equality with the library's caller code, tested on the bits: raises nothing.
static_assert(is_library_code(kCallerCode));
inline bool caller_ok(float code) { return code_matches(code, kCallerCode); }

// The one NaN a floating result can be. Which NaN an operation yields differs between
// processors (x86 makes a negative one, ARM a positive one) and with the order in which a
// compiler places commutative operands, so every NaN leaves the library as this one.
inline constexpr double kResultNaN = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});

inline double floating_result(double r) { return std::isnan(r) ? kResultNaN : r; }

// Exact widening of a single-precision argument.
inline double wide(float x) { return static_cast<double>(x); }

// The result type of row I.
template <std::size_t I>
using ResultOf = typename ResultType<kExports[I].result>::type;

// Row I's refusal value in its result type; every refusal value is exact in both.
template <std::size_t I>
inline constexpr ResultOf<I> kRefusal = static_cast<ResultOf<I>>(kExports[I].refusal);

// The positions of the slots that row I's formula reads: its singles and integers.
template <std::size_t I>
consteval auto read_slots() {
  constexpr std::string_view slots = kExports[I].args;
  constexpr std::size_t n = [] {
    std::size_t k = 0;
    for (char c : kExports[I].args) k += (c == kArgSingle || c == kArgInteger);
    return k;
  }();
  std::array<std::size_t, n> positions{};
  std::size_t k = 0;
  for (std::size_t j = 0; j < slots.size(); ++j) {
    if (slots[j] == kArgSingle || slots[j] == kArgInteger) positions[k++] = j;
  }
  return positions;
}

// Does row I's formula do floating-point arithmetic (it reads a single)?
template <std::size_t I>
inline constexpr bool kReadsSingle = kExports[I].args.find(kArgSingle) != std::string_view::npos;

// Row I for its slots, the caller code last (as the export takes them), in the calling
// environment, before the NaN rule: the refusal value when the code does not match, else
// the formula's result. A loop over an array may apply floating_result to a block of these
// in a pass of its own (js/src/module.cpp says why); everything else calls evaluate<I>.
template <std::size_t I, class... Slots>
ResultOf<I> gated(Slots... slots) {
  static_assert(sizeof...(Slots) == kExports[I].args.size());
  const std::tuple<Slots...> all{slots...};
  if constexpr (kExports[I].has_code()) {
    if (!caller_ok(std::get<sizeof...(Slots) - 1>(all))) return kRefusal<I>;
  }
  constexpr auto read = read_slots<I>();
  const auto formula = [&]<std::size_t... K>(std::index_sequence<K...>) {
    return std::get<I>(kFormulas)(std::get<read[K]>(all)...);
  };
  return formula(std::make_index_sequence<read.size()>{});
}

// Row I for its slots as the export answers, in the calling environment: gated<I>, a NaN
// made the one NaN.
template <std::size_t I, class... Slots>
ResultOf<I> evaluate(Slots... slots) {
  const ResultOf<I> result = gated<I>(slots...);
  if constexpr (kExports[I].result == ResultKind::kFloating) {
    return floating_result(result);
  } else {
    return result;
  }
}

// Row I as its export runs it: evaluate<I> under the default floating-point environment.
// A row without a single does integer arithmetic alone, so nothing of the environment
// matters to it.
template <std::size_t I, class... Slots>
ResultOf<I> exported(Slots... slots) {
  if constexpr (kReadsSingle<I>) {
    return fp::in_default_environment<&evaluate<I, Slots...>>(slots...);
  } else {
    return evaluate<I>(slots...);
  }
}

}  // namespace orv::sig

#endif
