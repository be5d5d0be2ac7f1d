/*
 * Turns text into floating-point values and back. Both parsers share one template, which either
 * takes raw bits or removes the sign, has the magnitude read and puts the sign back last; a
 * refusal is turned into words only at the end. Both formatters take the shortest decimal from
 * std::to_chars and rewrite it in fixed notation when it has a positive exponent and the value is
 * moderate.
 */
#include "numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace orvcall {
namespace {

// Left undefined in general, so parsing any type but float and double does not compile.
template <typename T>
struct Kind;
template <>
struct Kind<float> {
  using Bits = std::uint32_t;
  static constexpr const char* kName = "single";
  static constexpr const char* kLargest = "0x1.fffffep+127 (about 3.4e38)";
};
template <>
struct Kind<double> {
  using Bits = std::uint64_t;
  static constexpr const char* kName = "double";
  static constexpr const char* kLargest = "0x1.fffffffffffffp+1023 (about 1.8e308)";
};

enum class Refusal { kNone, kNotANumber, kTooManyDigits, kBeyondLargest };

// The magnitude written in BODY (no sign; "0x" kept for a hex float), rounded to T.
template <typename T>
Refusal read_magnitude(std::string_view body, T& value) {
  // from_chars takes no 0x prefix, so it is cut off here; body keeps it because strtod below needs
  // it to recognise hex.
  const bool hex = body.starts_with("0x") || body.starts_with("0X");
  const std::string_view digits = hex ? body.substr(2) : body;
  // One sign is already gone and from_chars would accept a minus itself, so a second sign, as in
  // "--5" or "0x-1p3", is refused here.
  if (digits.empty() || digits.starts_with('-') || digits.starts_with('+')) {
    return Refusal::kNotANumber;
  }
  const char* last = digits.data() + digits.size();
  const auto [end, ec] = std::from_chars(digits.data(), last, value,
                                         hex ? std::chars_format::hex : std::chars_format::general);
  // Text left over wins over range: "1e99x" read as a single is not a number, rather than one too
  // large.
  if (end != last || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
    return Refusal::kNotANumber;
  }
  if (ec == std::errc{}) return Refusal::kNone;
  // Out of range: the nearest T is zero or an infinity. from_chars leaves the value
  // unset, and strtod, which reads the same syntax in the C locale the tools run in,
  // says which: a magnitude below 1 is a tiny one.
  if (std::fabs(std::strtod(std::string(body).c_str(), nullptr)) >= 1) {
    // As a single, "1e39" ends here, while "1e-50" goes on to become zero.
    return Refusal::kBeyondLargest;
  }
  value = 0;
  return Refusal::kNone;
}

template <typename T>
std::optional<T> parse_floating(std::string_view text, std::string* why) {
  using Bits = typename Kind<T>::Bits;
  Refusal refusal = Refusal::kNone;
  T value{};
  if (text.starts_with("bits:")) {
    const std::string_view hex = text.substr(5);
    Bits bits{};
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    // On overflow from_chars still moves past all the hex digits, so end tells too many digits
    // from a bad character. Leading zeros count: nine digits are refused for a single even if the
    // value would fit.
    if (hex.size() > 2 * sizeof(Bits) && end == hex.data() + hex.size()) {
      refusal = Refusal::kTooManyDigits;
    } else if (hex.empty() || ec != std::errc{} || end != hex.data() + hex.size()) {
      refusal = Refusal::kNotANumber;
    } else {
      value = std::bit_cast<T>(bits);
    }
  } else {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    refusal = read_magnitude(text, value);
    // Negating after rounding keeps the sign of a zero: "-1e-50" as a single is read as 0 and
    // becomes -0.
    if (negative) value = -value;
  }
  if (refusal == Refusal::kNone) return value;
  if (why != nullptr) {
    const std::string name = Kind<T>::kName;
    switch (refusal) {
      case Refusal::kTooManyDigits:
        *why = "is too long: bits: takes at most " + std::to_string(2 * sizeof(Bits)) +
               " hex digits, the bits of a " + name;
        break;
      case Refusal::kBeyondLargest:
        *why = "rounds beyond the largest " + name + ", " + Kind<T>::kLargest +
               "; write inf for an infinity";
        break;
      default: *why = "is not a " + name + "-precision number";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<float> parse_single(std::string_view text, std::string* why) {
  return parse_floating<float>(text, why);
}

std::optional<double> parse_double(std::string_view text, std::string* why) {
  return parse_floating<double>(text, why);
}

std::string format_double(double value) {
  char buffer[64];
  if (std::isnan(value)) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
    std::string hex(buffer, end);
    return "nan bits:" + std::string(16 - hex.size(), '0') + hex;
  }
  std::string out;
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (std::string_view(buffer, r.ptr).find("e+") != std::string_view::npos &&
      std::fabs(value) < 1e17) {
    // Whole numbers read better without an exponent: 100000, not 1e+05.
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  }
  out.assign(buffer, r.ptr);
  out += ' ';
  // to_chars writes hex floats without 0x, and the prefix belongs after the sign, so the sign is
  // written separately. An infinity gets no prefix: the negative one gives "-inf -inf".
  const bool negative = std::signbit(value);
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
    return "bits:" + std::string(8 - hex.size(), '0') + hex;
  }
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  // The limit is lower than for doubles: 1e+08 becomes 100000000, while 1e+09 stays as it is.
  if (std::string_view(buffer, r.ptr).find("e+") != std::string_view::npos &&
      std::fabs(value) < 1e9f) {
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  }
  return std::string(buffer, r.ptr);
}

}  // namespace orvcall
