// Exact reading and writing of the numbers the host program passes and prints. Reading is
// correctly rounded and locale-free (std::from_chars); writing gives the shortest decimal
// that reads back to the same double, and the hex float of its exact value.
#ifndef ORVCALL_NUMBERS_H
#define ORVCALL_NUMBERS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvcall {

// Decimal ("1.5", "-0", "1e-3", "inf", "nan"), hex float ("0x1.8p+3", "-0x1p-149") or raw
// bits ("bits:7fc00001" for a single, 16 hex digits for a double).
std::optional<float> parse_single(std::string_view text);
std::optional<double> parse_double(std::string_view text);

// A 32-bit integer slot, read as both tools read integers (int32_text.h): a decimal from
// -2147483648 to 2147483647 with an optional sign, or "0x" and up to eight hex digits taken
// as the 32 bits themselves.
std::optional<std::uint32_t> parse_int32_bits(std::string_view text);

// Is TEXT a number that single precision cannot hold, one that rounds to zero or to an
// infinity ("1e-46", "1e39")?
bool out_of_single_range(std::string_view text);

// "109.99999977648258 0x1.b7fffffc4p+6"; a NaN also shows its bits: "nan bits:7ff8000000000000".
std::string format_double(double value);

// A single as its shortest decimal ("731915", "731915.06"), a NaN as its bits
// ("bits:7fa00000").
std::string format_single(float value);

}  // namespace orvcall

#endif
