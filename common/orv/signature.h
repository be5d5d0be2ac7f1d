// The C++ function type of an export, worked out from its row of an export table, so that
// the host program and the tests call each export through a pointer of exactly the type
// the library defines, and a declaration that drifts from its table fails to compile.
#ifndef ORV_SIGNATURE_H
#define ORV_SIGNATURE_H

#include <cstddef>
#include <cstdint>
#include <utility>

#include "orv/export_entry.h"

namespace orv {

template <char Kind>
struct ArgType {
  using type = float;  // kArgSingle, kArgCode
};
template <>
struct ArgType<kArgInteger> {
  using type = std::int32_t;
};
template <>
struct ArgType<kArgUnread> {
  using type = std::int32_t;
};

template <ResultKind Kind>
struct ResultType {
  using type = std::int32_t;
};
template <>
struct ResultType<ResultKind::kFloating> {
  using type = double;
};

// The exports use stdcall on 32-bit Windows, where the callee pops its arguments, and the
// platform's C convention everywhere else.
#if defined(_WIN32) && defined(__i386__)
#define ORV_CALLCONV __attribute__((__stdcall__))
#else
#define ORV_CALLCONV
#endif

template <const auto& Table, std::size_t Index>
struct SignatureOf {
  static constexpr const ExportEntry& entry = Table[Index];
  using Result = typename ResultType<entry.result>::type;

  template <std::size_t... J>
  static auto pointer(std::index_sequence<J...>)
      -> Result(ORV_CALLCONV*)(typename ArgType<entry.args[J]>::type...);

  using Pointer = decltype(pointer(std::make_index_sequence<entry.args.size()>{}));
};

}  // namespace orv

#endif
