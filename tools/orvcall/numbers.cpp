/*
 * Converts between text and floating-point values without losing bits. Both parsers go through
 * parse_floating, which recognises raw bits, a sign and a hex prefix, and leaves the digits to
 * std::from_chars; malformed text comes back as an empty optional. The formatters start from the
 * shortest form of std::to_chars, prefer plain digits for large numbers below a limit, and treat
 * NaN apart because its decimal text would lose the payload. Nothing here keeps state between
 * calls.
 */
#include "numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>

#include "int32_text.h"

namespace orvcall {
namespace {

// Succeeds only when the whole text is used, so "1.5x" is refused. A value out of range for T is
// refused too: "1e39" gives nothing as a float.
template <typename T>
std::optional<T> parse_whole(std::string_view text, std::chars_format format) {
  T value{};
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first == last) return std::nullopt;
  const auto [end, ec] = std::from_chars(first, last, value, format);
  if (ec != std::errc{} || end != last) return std::nullopt;
  return value;
}

template <typename Bits>
std::optional<Bits> parse_bits(std::string_view hex) {
  // Fewer digits than the type holds are accepted and fill the low bits: "bits:1" is the smallest
  // subnormal.
  if (hex.empty() || hex.size() > 2 * sizeof(Bits)) return std::nullopt;
  Bits bits{};
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
  if (ec != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
  return bits;
}

template <typename T, typename Bits>
std::optional<T> parse_floating(std::string_view text) {
  if (text.starts_with("bits:")) {
    const auto bits = parse_bits<Bits>(text.substr(5));
    if (!bits) return std::nullopt;
    return std::bit_cast<T>(*bits);
  }
  bool negative = false;
  std::string_view body = text;
  // The sign is taken off here because from_chars accepts no leading plus and knows no "0x" prefix
  // that could follow a sign.
  if (body.starts_with('-') || body.starts_with('+')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  std::optional<T> magnitude;
  if (body.starts_with("0x") || body.starts_with("0X")) {
    magnitude = parse_whole<T>(body.substr(2), std::chars_format::hex);
  } else if (!body.starts_with('-') && !body.starts_with('+')) {
    magnitude = parse_whole<T>(body, std::chars_format::general);
  }
  if (!magnitude) return std::nullopt;
  // Negating the parsed value, not subtracting it from zero, keeps the sign of "-0".
  return negative ? -*magnitude : *magnitude;
}

}  // namespace

std::optional<float> parse_single(std::string_view text) {
  return parse_floating<float, std::uint32_t>(text);
}

std::optional<double> parse_double(std::string_view text) {
  return parse_floating<double, std::uint64_t>(text);
}

std::optional<std::uint32_t> parse_int32_bits(std::string_view text) {
  return orv::tools::parse_int32_bits(text);
}

bool out_of_single_range(std::string_view text) {
  // For "1e39" the single fails and the double is finite and nonzero, so the answer is true. "inf"
  // and "0" already parse as singles, and text that is no number fails both.
  if (parse_single(text)) return false;
  const std::optional<double> d = parse_double(text);
  return d && std::isfinite(*d) && *d != 0.0;
}

std::string format_double(double value) {
  char buffer[64];
  if (std::isnan(value)) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
    std::string hex(buffer, end);
    // to_chars drops leading zeros, so they are put back to reach the full 16 digits.
    return "nan bits:" + std::string(16 - hex.size(), '0') + hex;
  }
  std::string out;
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  // From 1e17 up the exponent stays, which keeps 1e300 from printing as 301 digits.
  if (std::string_view(buffer, r.ptr).find("e+") != std::string_view::npos &&
      std::fabs(value) < 1e17) {
    // Whole numbers read better without an exponent: 100000, not 1e+05.
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  }
  out.assign(buffer, r.ptr);
  out += ' ';
  const bool negative = std::signbit(value);
  // The magnitude is converted alone so that the sign can go before the "0x", which to_chars does
  // not write: -10 becomes "-10 -0x1.4p+3". An infinity gets no prefix.
  r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::hex);
  if (negative) out += '-';
  if (std::isfinite(value)) out += "0x";
  out.append(buffer, r.ptr);
  return out;
}

std::string format_single(float value) {
  char buffer[48];
  if (std::isnan(value)) {
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::bit_cast<std::uint32_t>(value), 16);
    const std::string hex(buffer, end);
    // Padded to eight digits, in the form that parse_single reads back to the same bits.
    return "bits:" + std::string(8 - hex.size(), '0') + hex;
  }
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (std::string_view(buffer, r.ptr).find("e+") != std::string_view::npos &&
      std::fabs(value) < 1e9f) {
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  }
  return std::string(buffer, r.ptr);
}

}  // namespace orvcall
