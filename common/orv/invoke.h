// Calls made at compile time from an export table: for each row, an invoker that takes the
// arguments as 32-bit words (one per slot, as bits), turns each into the row's argument
// type and calls the export through a pointer of exactly the row's function type. The
// host program, the tests and the benchmark all call exports this way.
#ifndef ORV_INVOKE_H
#define ORV_INVOKE_H

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "orv/export_entry.h"
#include "orv/signature.h"

namespace orv {

// An export as a loader or a linker hands it over, before it is given its type.
using RawFunction = void (*)();

// An export's result, of the kind its row gives.
struct Value {
  ResultKind kind;
  std::int32_t integer = 0;
  double floating = 0.0;
};

// Calls FN with the 32-bit argument words ARGS, one per argument slot.
using Invoker = Value (*)(RawFunction fn, const std::uint32_t* args);

template <char Kind>
auto slot_value(std::uint32_t bits) {
  return std::bit_cast<typename ArgType<Kind>::type>(bits);
}

// The invoker of row I of TABLE.
template <const auto& Table, std::size_t I>
Value invoke(RawFunction fn, const std::uint32_t* args) {
  using Sig = SignatureOf<Table, I>;
  constexpr const ExportEntry& entry = Table[I];
  const auto f = reinterpret_cast<typename Sig::Pointer>(fn);
  const auto call = [&]<std::size_t... J>(std::index_sequence<J...>) {
    return f(slot_value<entry.args[J]>(args[J])...);
  };
  const auto result = call(std::make_index_sequence<entry.args.size()>{});
  Value v{entry.result};
  if constexpr (entry.result == ResultKind::kFloating) {
    v.floating = result;
  } else {
    v.integer = result;
  }
  return v;
}

template <const auto& Table, std::size_t... I>
constexpr std::array<Invoker, sizeof...(I)> make_invokers(std::index_sequence<I...>) {
  return {&invoke<Table, I>...};
}

// One invoker per row of TABLE, in the table's order.
template <const auto& Table>
constexpr auto invokers_for() {
  return make_invokers<Table>(std::make_index_sequence<std::size(Table)>{});
}

}  // namespace orv

#endif
