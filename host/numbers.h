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
// bits ("bits:7fc00001" for a single, 16 hex digits for a double). A number is rounded to
// the nearest value of the type, as a host rounds what it passes: below half the least
// subnormal it is a zero of its own sign ("1e-50", "-0x1p-150"). One that rounds beyond
// the largest finite value is refused, as a slip more likely than a wish for an infinity,
// which is written "inf". When the text is refused, WHY (if given) says why, as words that
// follow the text in a message: "is not a single-precision number".
std::optional<float> parse_single(std::string_view text, std::string* why = nullptr);
std::optional<double> parse_double(std::string_view text, std::string* why = nullptr);

// "109.99999977648258 0x1.b7fffffc4p+6"; a NaN also shows its bits: "nan bits:7ff8000000000000".
std::string format_double(double value);

// A single as its shortest decimal ("731915", "731915.06"), a NaN as its bits
// ("bits:7fa00000").
std::string format_single(float value);

}  // namespace orvcall

#endif
