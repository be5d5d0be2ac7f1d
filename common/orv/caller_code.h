// The caller gate's test, shared by both libraries.
#ifndef ORV_CALLER_CODE_H
#define ORV_CALLER_CODE_H

#include <bit>
#include <cstdint>

namespace orv {

// Can CODE be a library's code? It must be a non-zero number: for such a value exact
// single-precision equality is the equality of the 32-bit patterns (only zeros and NaNs
// break the link between value and bits).
constexpr bool is_library_code(float code) { return code == code && code != 0.0f; }

// Exact single-precision equality of CODE with LIBRARY_CODE (a NaN code equals nothing),
// tested on the bits: an integer comparison raises no floating-point exception, not even
// for a signalling NaN. LIBRARY_CODE must pass is_library_code.
constexpr bool code_matches(float code, float library_code) {
  return std::bit_cast<std::uint32_t>(code) == std::bit_cast<std::uint32_t>(library_code);
}

}  // namespace orv

#endif
