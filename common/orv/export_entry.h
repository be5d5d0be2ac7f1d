// One row of a library's export table: the name and ordinal a host binds, the kinds of
// the arguments in the order they are passed, the kind of result and the refusal value.
#ifndef ORV_EXPORT_ENTRY_H
#define ORV_EXPORT_ENTRY_H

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

struct ExportEntry {
  std::string_view name;
  int ordinal;
  std::string_view args;
  ResultKind result;
  // Returned when the caller code does not match; every refusal value is a whole number,
  // exact as a double and as a 32-bit integer. Meaningless for an export without a code.
  double refusal;

  constexpr bool has_code() const { return !args.empty() && args.back() == kArgCode; }
  // Stack bytes of a stdcall call: every argument is 32 bits wide.
  constexpr std::size_t arg_bytes() const { return 4 * args.size(); }
};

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
