// What the printers of the declarations share: the rows of both libraries, the words of
// each language for a slot, and the shaping of the rows' texts into comments.
#ifndef ORV_BINDINGS_TEXT_H
#define ORV_BINDINGS_TEXT_H

#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orv/export_entry.h"
#include "recover/exports.h"
#include "signal/exports.h"

namespace orv::bindings {

// A library as the declarations name it.
struct Library {
  std::string_view name;  // "ORVSIG32"
  std::span<const ExportEntry> exports;
};

// The types of one language for the three kinds of value an export passes.
struct Types {
  std::string_view single;    // a single, and the caller code
  std::string_view integer;   // a 32-bit integer, and an unread slot
  std::string_view floating;  // a floating result
};

constexpr std::string_view type_of_slot(const Types& types, char slot) {
  return slot == kArgSingle || slot == kArgCode ? types.single : types.integer;
}
constexpr std::string_view type_of_result(const Types& types, ResultKind result) {
  return result == ResultKind::kFloating ? types.floating : types.integer;
}

// Both libraries, by the names the templates use.
inline constexpr Library kLibraries[] = {{"ORVSIG32", sig::kExports}, {"ORVREC32", rec::kExports}};

// The library called NAME, or nullptr.
inline const Library* library_named(std::string_view name) {
  for (const Library& lib : kLibraries) {
    if (lib.name == name) return &lib;
  }
  return nullptr;
}

// TEXT with the few signs of the rows that are not ASCII written in ASCII (<=, >=, -, *),
// for the languages whose files are read in a legacy code page (C headers, VBA).
inline std::string ascii(std::string_view text) {
  static constexpr std::pair<std::string_view, std::string_view> kSigns[] = {
      {"≤", "<="}, {"≥", ">="}, {"−", "-"}, {"×", "*"}, {"±", "+/-"}, {"–", "-"}, {"’", "'"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [sign, word] : kSigns) {
      if (text.substr(i).starts_with(sign)) {
        out += word;
        i += sign.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// TEXT with <, > and & escaped, for the XML of C# documentation comments.
inline std::string xml_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// Writes TEXT as lines of at most WIDTH columns (a word wider than that has a line of its
// own), the first starting with FIRST, the others with NEXT.
inline void write_wrapped(std::ostream& out, std::string_view text, std::string_view first,
                   std::string_view next, std::size_t width) {
  std::string line(first);
  bool line_has_word = false;
  // Columns, not bytes: a UTF-8 continuation byte takes no column.
  auto columns = [](std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (line_has_word && columns(line) + 1 + columns(word) > width) {
      out << line << '\n';
      line = std::string(next);
      line_has_word = false;
    }
    if (line_has_word) line += ' ';
    line += word;
    line_has_word = true;
  }
  out << line << '\n';
}

// "Ordinal 13. Refused: 0." or "Ordinal 1. No caller code." for a comment's end.
inline std::string ordinal_note(const ExportEntry& e) {
  std::string out = "Ordinal " + std::to_string(e.ordinal) + ". ";
  if (!e.has_code()) return out + "No caller code.";
  return out + "Refused: " + std::to_string(static_cast<long long>(e.refusal)) + ".";
}

// "Band signals" for "band signals".
inline std::string capitalised(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

// The families of LIB's rows in the order they first appear.
inline std::vector<std::string_view> families_in_order(const Library& lib) {
  std::vector<std::string_view> out;
  for (const ExportEntry& e : lib.exports) {
    if (std::find(out.begin(), out.end(), e.family) == out.end()) out.push_back(e.family);
  }
  return out;
}

}  // namespace orv::bindings

#endif
