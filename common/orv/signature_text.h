// A row of an export table as text, the one form in which the docs, `orvcall --list`, its
// messages and the generated declarations show a signature:
//   SIG101(single, single, single, code) -> integer, refused: 0
#ifndef ORV_SIGNATURE_TEXT_H
#define ORV_SIGNATURE_TEXT_H

#include <string>

#include "orv/export_entry.h"

namespace orv {

// "integer" or "floating".
constexpr std::string_view result_name(ResultKind kind) {
  return kind == ResultKind::kFloating ? "floating" : "integer";
}

// The refusal value as the docs write it: a whole number, or "none" without a caller code.
inline std::string refusal_text(const ExportEntry& e) {
  if (!e.has_code()) return "none";
  return std::to_string(static_cast<long long>(e.refusal));  // always a whole number
}

// "single, single, single, code"
inline std::string slot_list(const ExportEntry& e) {
  std::string out;
  for (std::size_t j = 0; j < e.args.size(); ++j) {
    if (j != 0) out += ", ";
    out += slot_name(e.args[j]);
  }
  return out;
}

// "SIG101(single, single, single, code) -> integer, refused: 0"; an export without a caller
// code has no refusal part.
inline std::string signature_text(const ExportEntry& e) {
  std::string out(e.name);
  out += '(' + slot_list(e) + ") -> ";
  out += result_name(e.result);
  if (e.has_code()) out += ", refused: " + refusal_text(e);
  return out;
}

}  // namespace orv

#endif
