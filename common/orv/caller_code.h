// The caller gate's test, shared by both libraries.
#ifndef ORV_CALLER_CODE_H
#define ORV_CALLER_CODE_H

#include <bit>
#include <cstdint>

namespace orv {

// Exact single-precision equality of CODE with the library's code LIBRARY_CODE, a NaN code
// equal to nothing. For a non-zero, non-NaN library code that is the equality of the two
// 32-bit patterns (only zeros and NaNs break the link between value and bits), and an
// integer comparison raises no floating-point exception, not even for a signalling NaN.
template <float LibraryCode>
constexpr bool code_matches(float code) {
  static_assert(LibraryCode == LibraryCode && LibraryCode != 0.0f,
                "a library's caller code is a non-zero number");
  return std::bit_cast<std::uint32_t>(code) == std::bit_cast<std::uint32_t>(LibraryCode);
}

}  // namespace orv

#endif
