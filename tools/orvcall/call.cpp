/*
 * Turns the words of a call into 32-bit slots, makes the call, and compares and prints what came
 * back. In a case run, read_arguments fills the slots and read_expected the wanted result,
 * call_export runs the function between entering and leaving the caller's floating-point state,
 * and same_bits and format_value judge and show the outcome. The export's table entry steers the
 * parsing: slot j holds the bits of argument j, and the invoker at the same table index reads them
 * back by position.
 */
#include "call.h"

#include <bit>
#include <cmath>

#include "int32_text.h"
#include "numbers.h"
#include "orv/signature_text.h"
#include "trap_report.h"

namespace orvcall {
namespace {

// The two ulp words give the nearest neighbours of the default code, to test a code that is off by
// the least possible amount. "code-ulp" steps toward minus infinity, so for a negative code it is
// the neighbour of larger magnitude.
std::optional<float> read_code(const LibraryTable& table, std::string_view text, std::string& why) {
  if (text == "code") return table.default_code;
  if (text == "code+ulp") return std::nextafter(table.default_code, INFINITY);
  if (text == "code-ulp") return std::nextafter(table.default_code, -INFINITY);
  return parse_single(text, &why);
}

}  // namespace

bool read_arguments(const LibraryTable& table, const orv::ExportEntry& entry,
                    std::span<const std::string_view> args, std::vector<std::uint32_t>& slots,
                    std::string& error) {
  const std::size_t want = entry.args.size();
  // Exactly one argument fewer than the signature has is accepted when the export takes a caller
  // code: with three in the signature, two will do.
  const bool code_left_off = entry.has_code() && args.size() + 1 == want;
  if (args.size() != want && !code_left_off) {
    error = std::string(entry.name) + " takes " + std::to_string(want) + " argument" +
            (want == 1 ? "" : "s") +
            (entry.has_code() ? " (or " + std::to_string(want - 1) + " and the default caller code)"
                              : "") +
            ", not " + std::to_string(args.size()) + ": " + describe(entry);
    return false;
  }
  slots.assign(want, 0);
  for (std::size_t j = 0; j < want; ++j) {
    const char kind = entry.args[j];
    // The words are indexed by j even when the code is left off, so this relies on the code being
    // the last argument of the signature; an earlier one would shift the words after it.
    if (kind == orv::kArgCode && code_left_off) {
      slots[j] = std::bit_cast<std::uint32_t>(table.default_code);
      continue;
    }
    const std::string_view text = args[j];
    std::string why = "is not a 32-bit integer";
    std::optional<std::uint32_t> bits;
    if (kind == orv::kArgCode) {
      if (const auto code = read_code(table, text, why)) bits = std::bit_cast<std::uint32_t>(*code);
    } else if (kind == orv::kArgSingle) {
      if (const auto v = parse_single(text, &why)) bits = std::bit_cast<std::uint32_t>(*v);
    } else {
      bits = orv::tools::parse_int32_bits(text);
    }
    if (!bits) {
      error = (kind == orv::kArgCode ? std::string("caller code '")
                                     : "argument p" + std::to_string(j + 1) + " '") +
              std::string(text) + "' " + why;
      return false;
    }
    slots[j] = *bits;
  }
  return true;
}

// Fills both fields from the one refusal number, so the value is right whichever of them its kind
// selects.
Value refusal_value(const orv::ExportEntry& entry) {
  Value value{entry.result};
  value.floating = entry.refusal;
  value.integer = static_cast<std::int32_t>(entry.refusal);
  return value;
}

bool read_expected(const orv::ExportEntry& entry, std::string_view text, Value& value) {
  value = Value{entry.result};
  // Only an export with a caller code can refuse, so for the others "refused" is no valid
  // expectation and the case is rejected.
  if (text == "refused") {
    value = refusal_value(entry);
    return entry.has_code();
  }
  if (entry.result == orv::ResultKind::kFloating) {
    const auto d = parse_double(text);
    if (!d) return false;
    value.floating = *d;
    return true;
  }
  const auto i = orv::tools::parse_int32_bits(text);
  if (!i) return false;
  value.integer = static_cast<std::int32_t>(*i);
  return true;
}

CallResult call_export(const LibraryTable& table, int index, RawFunction fn,
                       const std::vector<std::uint32_t>& slots, const CallerFpState& state) {
  const Invoker invoke = table.invokers[static_cast<std::size_t>(index)];
  CallResult out{Value{table.exports[static_cast<std::size_t>(index)].result}, {}};
  // The name stays set for exactly the span of the call. It is set before enter() and cleared
  // after leave(), so that no other work runs between the state being set and the export.
  set_export_in_call(table.exports[static_cast<std::size_t>(index)].name.data());
  state.enter();
  out.value = invoke(fn, slots.data());
  out.state_change = state.leave();
  set_export_in_call(nullptr);
  return out;
}

std::string format_value(const Value& value) {
  if (value.kind == orv::ResultKind::kInteger) return std::to_string(value.integer);
  return format_double(value.floating);
}

// Stricter than ==: 0.0 and -0.0 differ, while a NaN matches a NaN with the same bits.
bool same_bits(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == orv::ResultKind::kInteger) return a.integer == b.integer;
  return std::bit_cast<std::uint64_t>(a.floating) == std::bit_cast<std::uint64_t>(b.floating);
}

std::string describe(const orv::ExportEntry& entry) { return orv::signature_text(entry); }

}  // namespace orvcall
