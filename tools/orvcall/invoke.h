// Invokers made at compile time from an export table.
#ifndef ORVCALL_INVOKE_H
#define ORVCALL_INVOKE_H

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "orv/signature.h"
#include "tables.h"

namespace orvcall {

// Reinterprets the bits and converts nothing: 0x3F800000 becomes 1.0 where the type is float. A
// type that is not 32 bits wide fails to compile.
template <char Kind>
auto slot_value(std::uint32_t bits) {
  return std::bit_cast<typename orv::ArgType<Kind>::type>(bits);
}

// Casts the untyped pointer back to the signature that the table gives, so the table has to match
// the library's real one. ARGS must hold a slot for each argument.
template <const auto& Table, std::size_t I>
Value invoke(RawFunction fn, const std::uint32_t* args) {
  using Sig = orv::SignatureOf<Table, I>;
  constexpr const orv::ExportEntry& entry = Table[I];
  const auto f = reinterpret_cast<typename Sig::Pointer>(fn);
  const auto result = [&]<std::size_t... J>(std::index_sequence<J...>) {
    return f(slot_value<entry.args[J]>(args[J])...);
  }(std::make_index_sequence<entry.args.size()>{});
  Value v{entry.result};
  if constexpr (entry.result == orv::ResultKind::kFloating) {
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

template <const auto& Table>
constexpr auto invokers_for() {
  return make_invokers<Table>(std::make_index_sequence<std::size(Table)>{});
}

}  // namespace orvcall

#endif
