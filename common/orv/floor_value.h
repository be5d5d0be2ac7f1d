// The value of a benchmark floor: an element's every argument read and folded into the
// result's type with as little work as a value can be made (one exclusive or of the bits
// per argument, then the bits widened into the result: an integer, or the low half of a
// double's bits, no conversion of a number). A floor loop of this is what an array loop
// costs before its formula: the same reads, the same stores, the same loop.
#ifndef ORV_FLOOR_VALUE_H
#define ORV_FLOOR_VALUE_H

#include <bit>
#include <cstdint>
#include <type_traits>

namespace orv {

template <class Result, class... A>
inline Result floor_value(A... a) {
  const auto bits = [](auto v) {
    if constexpr (std::is_same_v<decltype(v), float>) {
      return std::bit_cast<std::uint32_t>(v);
    } else {
      return static_cast<std::uint32_t>(v);
    }
  };
  const std::uint32_t folded = (bits(a) ^ ...);
  if constexpr (std::is_same_v<Result, double>) {
    return std::bit_cast<double>(std::uint64_t{folded});
  } else {
    return static_cast<Result>(static_cast<std::int32_t>(folded));
  }
}

}  // namespace orv

#endif
