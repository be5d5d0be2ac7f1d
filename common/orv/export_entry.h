// One row of a library's export table: the name and ordinal a host binds, the kinds of
// the arguments in the order they are passed, the kind of result and the refusal value,
// and what the export means: its family, a one-line summary, and each argument's name and
// one-line role. Every declaration and description of an export is drawn from its row.
#ifndef ORV_EXPORT_ENTRY_H
#define ORV_EXPORT_ENTRY_H

#include <array>
#include <cstddef>
#include <string_view>

namespace orv {

// One letter for each argument slot, in the order p1, p2, ...:
//   's'  single-precision value
//   'i'  32-bit signed integer
//   'x'  any 32-bit value, passed by the host and never read
//   'c'  the caller code, a single-precision value; always the last slot
inline constexpr char kArgSingle = 's';
inline constexpr char kArgInteger = 'i';
inline constexpr char kArgUnread = 'x';
inline constexpr char kArgCode = 'c';

// The word for a slot letter in the tables of the docs and of `orvcall --list`.
constexpr std::string_view slot_name(char kind) {
  switch (kind) {
    case kArgSingle: return "single";
    case kArgInteger: return "integer";
    case kArgUnread: return "unread";
    default: return "code";
  }
}

enum class ResultKind { kInteger, kFloating };

// The most argument slots an export has.
inline constexpr std::size_t kMaxArgs = 8;

// An argument's name, usable as a parameter name in C, C++, C#, VBA, Python and
// TypeScript, and its role in one line of plain English.
struct ArgText {
  std::string_view name;
  std::string_view role;
};

// The name and role of every caller code argument.
inline constexpr ArgText kCodeText{
    "code", "the caller code; any value but the library's own gives the refusal value"};

// What an export means, written beside its row: the family it belongs to, what it answers
// in one line, and the name and role of each argument but the caller code, in the order
// they are passed (the caller code's come from kCodeText).
struct ExportText {
  std::string_view name;
  std::string_view family;
  std::string_view summary;
  std::array<ArgText, kMaxArgs> args;
};

struct ExportEntry {
  std::string_view name;
  int ordinal;
  std::string_view args;
  ResultKind result;
  // Returned when the caller code does not match; every refusal value is a whole number,
  // exact as a double and as a 32-bit integer. Meaningless for an export without a code.
  double refusal;
  // "band signals", "levels", "measures", "recovery" or "entry point".
  std::string_view family = {};
  // One line of plain English: what the export answers.
  std::string_view summary = {};
  // Name and role of argument j (0-based, in the order of args); empty past the last.
  std::array<ArgText, kMaxArgs> arg_texts = {};

  constexpr bool has_code() const { return !args.empty() && args.back() == kArgCode; }
  // Stack bytes of a stdcall call: every argument is 32 bits wide.
  constexpr std::size_t arg_bytes() const { return 4 * args.size(); }
  constexpr std::string_view arg_name(std::size_t j) const { return arg_texts[j].name; }
  constexpr std::string_view arg_role(std::size_t j) const { return arg_texts[j].role; }
};

// Words that are reserved, or spoil a declaration, in one of the languages the
// declarations are printed in (C and C++, C#, VBA, Python, TypeScript), or are macros of
// the Windows headers; an argument name is none of them.
inline constexpr std::string_view kReservedNames[] = {
    "alias", "and", "any", "as", "assert", "async", "auto", "await", "base", "bool",
    "boolean", "break", "byref", "byte", "byval", "call", "case", "catch", "char", "checked",
    "class", "const", "continue", "currency", "date", "debugger", "decimal", "declare",
    "def", "default", "del", "delegate", "delete", "dim", "do", "double", "each", "elif",
    "else", "empty", "end", "enum", "eqv", "erase", "error", "event", "except", "exit",
    "explicit", "export", "extends", "extern", "false", "far", "finally", "fixed", "float",
    "for", "foreach", "friend", "from", "function", "get", "global", "gosub", "goto", "if",
    "imp", "implements", "implicit", "import", "in", "inline", "instanceof", "int",
    "integer", "interface", "internal", "is", "lambda", "let", "lib", "like", "lock", "long",
    "loop", "lset", "me", "mod", "namespace", "near", "new", "next", "none", "nonlocal",
    "not", "nothing", "null", "number", "object", "on", "operator", "option", "optional",
    "or", "out", "override", "package", "paramarray", "params", "pass", "preserve",
    "private", "protected", "public", "put", "raise", "readonly", "redim", "ref",
    "register", "rem", "restrict", "resume", "return", "rset", "sbyte", "sealed", "select",
    "set", "short", "signed", "single", "sizeof", "stackalloc", "static", "step", "stop",
    "string", "struct", "sub", "super", "switch", "symbol", "template", "then", "this",
    "throw", "to", "true", "try", "type", "typedef", "typeof", "uint", "ulong", "unchecked",
    "union", "unsafe", "unsigned", "until", "ushort", "using", "var", "variant", "virtual",
    "void", "volatile", "wend", "while", "with", "xor", "yield"};

// Is NAME a parameter name every language of the declarations takes as it is: a lower-case
// letter, then lower-case letters, digits and single underscores, not ending in one, and
// no reserved word?
constexpr bool is_plain_name(std::string_view name) {
  if (name.empty() || name.size() > 24 || name[0] < 'a' || name[0] > 'z') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter_or_digit && !(c == '_' && i + 1 < name.size() && name[i + 1] != '_')) {
      return false;
    }
  }
  for (std::string_view word : kReservedNames) {
    if (word == name) return false;
  }
  return true;
}

// Is ROLE one line of text that every declaration can quote: not empty, no line break, no
// tab, no quote marks, backslash or "*/", and not ending in a full stop (it is one phrase)?
constexpr bool is_one_line(std::string_view text) {
  if (text.empty() || text.size() > 200 || text.back() == '.' || text.back() == ' ') {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r' || c == '\t' || c == '"' || c == '\\' || c == '`') return false;
    if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') return false;
  }
  return true;
}

// Do ARGS name and describe the slots SLOTS and nothing more: a plain name and a one-line
// role for each, the names distinct, "code" only for the caller code?
constexpr bool fits_slots(const std::array<ArgText, kMaxArgs>& args, std::string_view slots) {
  if (slots.size() > kMaxArgs) return false;
  for (std::size_t j = 0; j < kMaxArgs; ++j) {
    const ArgText& a = args[j];
    if (j >= slots.size()) {
      if (!a.name.empty() || !a.role.empty()) return false;  // text for no argument
      continue;
    }
    if (!is_plain_name(a.name) || !is_one_line(a.role)) return false;
    if ((a.name == kCodeText.name) != (slots[j] == kArgCode)) return false;
    for (std::size_t k = 0; k < j; ++k) {
      if (args[k].name == a.name) return false;
    }
  }
  return true;
}

// Never defined: reaching one in a constant evaluation stops compilation, and the compiler's
// message shows the name of the export whose text is missing or does not fit its row.
void no_text_for_the_export_named(std::string_view name);
void text_does_not_fit_the_row_of(std::string_view name);

// The text of the export called NAME; a compile error when TEXTS has none for it.
template <std::size_t N>
constexpr const ExportText& text_of(const ExportText (&texts)[N], std::string_view name) {
  for (const ExportText& t : texts) {
    if (t.name == name) return t;
  }
  no_text_for_the_export_named(name);
  return texts[0];
}

// The arguments' names and roles of the export called NAME with the slots SLOTS, the caller
// code's appended when it takes one; a compile error when they do not fit the slots.
template <std::size_t N>
consteval std::array<ArgText, kMaxArgs> arg_texts_of(const ExportText (&texts)[N],
                                                      std::string_view name,
                                                      std::string_view slots) {
  std::array<ArgText, kMaxArgs> out = text_of(texts, name).args;
  if (!slots.empty() && slots.back() == kArgCode && slots.size() <= kMaxArgs) {
    out[slots.size() - 1] = kCodeText;
  }
  if (!fits_slots(out, slots) || !is_one_line(text_of(texts, name).summary) ||
      text_of(texts, name).family.empty()) {
    text_does_not_fit_the_row_of(name);
  }
  return out;
}

// Does every row say what it means: a family, a summary, and the names and roles of its
// arguments?
template <std::size_t N>
consteval bool table_is_described(const ExportEntry (&table)[N]) {
  for (const ExportEntry& e : table) {
    if (e.family.empty() || !is_one_line(e.summary) || !fits_slots(e.arg_texts, e.args)) {
      return false;
    }
  }
  return true;
}

// Does every text of TEXTS describe a row of TABLE, so that no text outlives its row?
template <std::size_t N, std::size_t M>
consteval bool texts_have_rows(const ExportEntry (&table)[N], const ExportText (&texts)[M]) {
  for (const ExportText& t : texts) {
    bool found = false;
    for (const ExportEntry& e : table) found = found || e.name == t.name;
    if (!found) return false;
  }
  return true;
}

// Never defined: reaching it in a constant evaluation stops compilation.
void no_export_of_that_name();

// The entry of the export called NAME; a compile error when there is none.
template <std::size_t N>
consteval const ExportEntry& find_export(const ExportEntry (&table)[N], std::string_view name) {
  for (const ExportEntry& e : table) {
    if (e.name == name) return e;
  }
  no_export_of_that_name();
  return table[0];
}

// A name and ordinal of a library's .def file, the frozen record of what hosts bind.
struct DefRow {
  std::string_view name;
  int ordinal;
};

// One export of a .def file as a DefRow, for the X-macro generated from the file
// (orv_add_export_table): {LIB_DEF_EXPORTS(ORV_DEF_ROW)} is the file's list.
#define ORV_DEF_ROW(name, ordinal) ::orv::DefRow{#name, ordinal},

// Does TABLE list exactly the exports of DEF, at the same ordinals and in the same order?
template <std::size_t N, std::size_t M>
consteval bool matches_def(const ExportEntry (&table)[N], const DefRow (&def)[M]) {
  if (N != M) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].name != def[i].name || table[i].ordinal != def[i].ordinal) return false;
  }
  return true;
}

template <std::size_t N>
consteval bool table_is_well_formed(const ExportEntry (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    const ExportEntry& e = table[i];
    if (e.ordinal != static_cast<int>(i) + 1) return false;  // rows in ordinal order, from 1
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      const char k = e.args[j];
      if (k != kArgSingle && k != kArgInteger && k != kArgUnread && k != kArgCode) return false;
      if (k == kArgCode && j + 1 != e.args.size()) return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (table[j].name == e.name) return false;
    }
  }
  return true;
}

}  // namespace orv

#endif
