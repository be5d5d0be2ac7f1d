// One call of an export: its arguments read from text into 32-bit slots of the export's
// own types, the call through the bound pointer, and the result written exactly.
#ifndef ORVCALL_CALL_H
#define ORVCALL_CALL_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fp_state.h"
#include "tables.h"

namespace orvcall {

// Fills SLOTS with one 32-bit value per argument of ENTRY, read from ARGS. The caller code
// may be left off (the table's default code is passed) or given as a number, as "code" or
// as "code+ulp" / "code-ulp", the single-precision neighbours of the default code. On a
// wrong count or an unreadable number returns false and sets ERROR.
bool read_arguments(const LibraryTable& table, const orv::ExportEntry& entry,
                    std::span<const std::string_view> args, std::vector<std::uint32_t>& slots,
                    std::string& error);

// The value ENTRY returns when it refuses a call (meaningless for an export without a
// caller code).
Value refusal_value(const orv::ExportEntry& entry);

// Reads an expected result of ENTRY: a number of its result type, or "refused" for its
// refusal value.
bool read_expected(const orv::ExportEntry& entry, std::string_view text, Value& value);

struct CallResult {
  Value value;
  std::string state_change;  // what the call changed of the thread's floating-point state
};

// Calls export INDEX through FN with SLOTS, in the floating-point state STATE gives.
CallResult call_export(const LibraryTable& table, int index, RawFunction fn,
                       const std::vector<std::uint32_t>& slots, const CallerFpState& state);

// The integer, or the double as shortest round-trip decimal and hex float.
std::string format_value(const Value& value);

// Bit-for-bit equality: the sign of zero and the bits of a NaN count.
bool same_bits(const Value& a, const Value& b);

// "SIG101(single, single, single, code) -> integer, refused: 0"
std::string describe(const orv::ExportEntry& entry);

}  // namespace orvcall

#endif
