// The caller gate and the result helpers shared by every ORVSIG32 export.
#ifndef ORVSIG32_GATE_H
#define ORVSIG32_GATE_H

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "exports.h"
#include "orv/caller_code.h"
#include "orv/default_environment.h"
#include "orvsig32_settings.h"

namespace orv::sig {

// Exact equality with the library's caller code, tested on the bits: raises nothing.
static_assert(is_library_code(kCallerCode));
inline bool caller_ok(float code) { return code_matches(code, kCallerCode); }

// The refusal value of the export NAME, from the export table, at compile time.
consteval double refusal(std::string_view name) { return find_export(kExports, name).refusal; }
consteval std::int32_t refusal_int(std::string_view name) {
  return static_cast<std::int32_t>(find_export(kExports, name).refusal);
}

// The one NaN a floating result can be. Which NaN an operation yields differs between
// processors (x86 makes a negative one, ARM a positive one) and with the order in which a
// compiler places commutative operands, so every NaN leaves the library as this one.
inline constexpr double kResultNaN = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});

inline double floating_result(double r) { return std::isnan(r) ? kResultNaN : r; }

// Exact widening of a single-precision argument.
inline double wide(float x) { return static_cast<double>(x); }

}  // namespace orv::sig

#endif
