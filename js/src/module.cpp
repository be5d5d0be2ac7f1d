// The WebAssembly module of the JavaScript package: ORVSIG32's own formulas, gate and NaN
// rule (evaluate<I>), for every row of the export table that takes a caller code.
//  - one export per row under the row's name, on the row's slots as WebAssembly values
//    (f32 for singles and the code, i32 for integers and unread slots), for scalar calls;
//  - orv_map, one call for a whole array: a loop over the elements for the row of the
//    ordinal given, each slot read from its own array or broadcast (step 0);
//  - orv_map_floor, only in the benchmark's build of this file (ORV_WASM_FLOOR): the same
//    loops reading every slot of every element and writing the result type with no
//    formula (orv/floor_value.h), the floor that the array calls are timed against;
//  - orv_table, the rows as text, from which the JavaScript glue makes its functions.
// Memory beyond __heap_base belongs to the glue, which lays out the arrays there.
// WebAssembly arithmetic is IEEE 754 double and single precision, round to nearest, with
// no traps and no flushing, on every engine: evaluate<I> needs no environment switching.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

#include "orv/floor_value.h"
#include "signal/gate.h"

namespace {

using orv::sig::kExports;

// One argument slot of an array call: the address of its first element (32 bits wide,
// a single or an integer) and the step from one element to the next, 1 or 0 (broadcast).
struct Slot {
  std::uint32_t address;
  std::uint32_t step;
};

// A slot's elements as its kind reads them, and the step from one to the next.
template <char Kind>
struct Column {
  using T = typename orv::ArgType<Kind>::type;
  static constexpr bool kRead = Kind != orv::kArgUnread;
  const T* data;
  std::uint32_t step;
  explicit Column(const Slot& slot)
      : data(reinterpret_cast<const T*>(slot.address)), step(slot.step) {}
  T operator[](std::uint32_t i) const { return data[i * step]; }
  // Element i of an array (step 1); an unread slot is never read, whatever its step.
  T next(std::uint32_t i) const {
    if constexpr (kRead) {
      return data[i];
    } else {
      return T{};
    }
  }
  // Is every element of this slot where next(i) reads it?
  bool contiguous() const { return !kRead || step == 1; }
};

// The NaN rule over a row's results, in a pass of its own, for the rows whose result is
// one of their singles widened (BS2 gives p1 or p2). Fused into such a row's loop, the
// compiler tests the single for NaN in the lanes of the singles and widens that mask to the
// doubles' lanes with 64-bit shifts, which the engines make of several instructions each:
// BS2's loop cost 1.8 times as much. A pass over doubles costs a compare and a select a
// lane; for a result the formula computes, the test fused into the loop costs less (5 to
// 15 % less a loop for DIFF, SUMOF, BENTRY and BS0), so the other rows keep it there.
template <std::size_t I, bool Floor>
inline constexpr bool kNanRuleApart = !Floor && kExports[I].name == "BS2";

// Element i of row I: the row's gate and formula and, but where it is applied apart, the NaN
// rule; or the floor's value of its slots.
template <std::size_t I, bool Floor, class... A>
orv::sig::ResultOf<I> fused_element(A... a) {
  if constexpr (Floor) {
    return orv::floor_value<orv::sig::ResultOf<I>>(a...);
  } else if constexpr (kNanRuleApart<I, Floor>) {
    return orv::sig::gated<I>(a...);
  } else {
    return orv::sig::evaluate<I>(a...);
  }
}

inline void apply_nan_rule(double* result, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) result[i] = orv::sig::floating_result(result[i]);
}

// 16 KiB of doubles.
constexpr std::uint32_t kStretch = 2048;

// Row I over N elements: out[i] is row I on element i of every slot. The columns are read
// out of the slot table once, before the loop: the stores to OUT could otherwise alias it.
// The usual call has one caller code for the whole array and an array for every slot the
// formula reads: its loop reads the code once (its test is made once, outside the loop) and
// the arrays with no step at all, the loop that the compiler makes SIMD with no test of the
// steps (four elements at a time, js/CMakeLists.txt). Any other mix of arrays and numbers
// takes the general loop, which reads every slot with its step.
// Each row's loops are a function of their own, not inlined into orv_map: the engines
// compile a module function by function, and one function holding every row's loops
// came out 15 to 30 % slower per element than the same loops apart.
template <std::size_t I, bool Floor>
__attribute__((noinline)) void map_row(const Slot* slots, void* out, std::uint32_t n) {
  static_assert(kExports[I].has_code());
  constexpr std::size_t kCode = kExports[I].args.size() - 1;
  auto* result = static_cast<orv::sig::ResultOf<I>*>(out);
  const auto loop = [&]<std::size_t... K>(std::index_sequence<K...>) {
    const std::tuple columns{Column<kExports[I].args[K]>(slots[K])...};
    const Column<orv::kArgCode> codes(slots[kCode]);
    const bool usual = codes.step == 0 && (std::get<K>(columns).contiguous() && ...);
    const float code = codes[0];
    const auto elements = [&](std::uint32_t start, std::uint32_t end) {
      if (usual) {
        for (std::uint32_t i = start; i < end; ++i) {
          result[i] = fused_element<I, Floor>(std::get<K>(columns).next(i)..., code);
        }
      } else {
        for (std::uint32_t i = start; i < end; ++i) {
          result[i] = fused_element<I, Floor>(std::get<K>(columns)[i]..., codes[i]);
        }
      }
    };
    if constexpr (kNanRuleApart<I, Floor>) {
      // Stretches of kStretch elements, each given the NaN rule while it is in the
      // first-level cache.
      for (std::uint32_t start = 0; start < n; start += kStretch) {
        const std::uint32_t end = n - start < kStretch ? n : start + kStretch;
        elements(start, end);
        apply_nan_rule(result + start, end - start);
      }
    } else {
      elements(0, n);
    }
  };
  loop(std::make_index_sequence<kCode>{});
}

// Row I when ORDINAL is its ordinal and it takes a caller code.
template <std::size_t I, bool Floor>
bool map_if_row(std::uint32_t ordinal, const Slot* slots, void* out, std::uint32_t n) {
  if constexpr (kExports[I].has_code()) {
    if (ordinal == static_cast<std::uint32_t>(kExports[I].ordinal)) {
      map_row<I, Floor>(slots, out, n);
      return true;
    }
  }
  return false;
}

// The row of ORDINAL, when it takes a caller code; nothing for any other ordinal.
template <bool Floor, std::size_t... I>
void map_ordinal(std::uint32_t ordinal, const Slot* slots, void* out, std::uint32_t n,
                 std::index_sequence<I...>) {
  (void)(map_if_row<I, Floor>(ordinal, slots, out, n) || ...);
}

constexpr std::size_t kRows = std::size(kExports);

// The rows that the package offers, one line each, "NAME ORDINAL SLOTS RESULT REFUSAL"
// with RESULT 'i' (integer) or 'f' (floating) and REFUSAL a whole number; a NUL at the end.
// Written twice over the table: once to count the characters, once to fill them in.
template <class Put>
constexpr void write_table(Put put) {
  auto number = [&](long long n) {
    char digits[24] = {};
    int d = 0;
    const bool negative = n < 0;
    unsigned long long m =
        negative ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do {
      digits[d++] = static_cast<char>('0' + m % 10);
      m /= 10;
    } while (m > 0);
    if (negative) put('-');
    while (d > 0) put(digits[--d]);
  };
  auto text = [&](std::string_view s) {
    for (char c : s) put(c);
  };
  for (const auto& e : kExports) {
    if (!e.has_code()) continue;
    text(e.name);
    put(' ');
    number(e.ordinal);
    put(' ');
    text(e.args);
    text(e.result == orv::ResultKind::kFloating ? " f " : " i ");
    number(static_cast<long long>(e.refusal));  // a whole number
    put('\n');
  }
  put('\0');
}

constexpr std::size_t kTableTextSize = [] {
  std::size_t n = 0;
  write_table([&](char) { ++n; });
  return n;
}();

constexpr auto kTableText = [] {
  std::array<char, kTableTextSize> text{};
  std::size_t k = 0;
  write_table([&](char c) { text[k++] = c; });
  return text;
}();
static_assert(kTableText.back() == '\0');

}  // namespace

extern "C" {

__attribute__((export_name("orv_table"))) const char* orv_table() { return kTableText.data(); }

__attribute__((export_name("orv_map"))) void orv_map(std::uint32_t ordinal, const Slot* slots,
                                                     void* out, std::uint32_t n) {
  map_ordinal<false>(ordinal, slots, out, n, std::make_index_sequence<kRows>{});
}

#ifdef ORV_WASM_FLOOR
__attribute__((export_name("orv_map_floor"))) void orv_map_floor(std::uint32_t ordinal,
                                                                 const Slot* slots, void* out,
                                                                 std::uint32_t n) {
  map_ordinal<true>(ordinal, slots, out, n, std::make_index_sequence<kRows>{});
}
#endif

// The scalar exports: the row's slots as the export takes them, the caller code last. WEP
// is among them, a few bytes, but orv_table leaves it out, so the package does not offer it.
#define ORV_WASM_SCALAR(name, ordinal, result, refusal, fn, ...)      \
  __attribute__((export_name(#name)))                                 \
  ORV_RESULT_TYPE_##result orv_wasm_##name(ORV_PARAMS(__VA_ARGS__)) { \
    return orv::sig::evaluate<ordinal - 1>(ORV_ARGS(__VA_ARGS__));    \
  }
ORVSIG32_ROWS(ORV_WASM_SCALAR)
#undef ORV_WASM_SCALAR

}  // extern "C"
