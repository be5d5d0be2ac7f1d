// How both tools read a 32-bit integer: a decimal from -2147483648 to 2147483647 with an
// optional sign ("+5", "-5", "5"), or "0x" and one to eight hex digits taken as the 32 bits
// themselves ("0xffffffff" is -1).
#ifndef ORV_TOOLS_INT32_TEXT_H
#define ORV_TOOLS_INT32_TEXT_H

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orv::tools {

inline std::optional<std::uint32_t> parse_int32_bits(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    const std::string_view hex = text.substr(2);
    if (hex.empty() || hex.size() > 8) return std::nullopt;
    std::uint32_t bits = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    if (ec != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
    return bits;
  }
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.starts_with('+')) return std::nullopt;
  std::int32_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value, 10);
  if (ec != std::errc{} || end != last) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace orv::tools

#endif
