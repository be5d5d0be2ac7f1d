// Both export tables as one JSON document, for programs that do not read C++: every field
// of every row, the arguments with their slot word, name and role.
#ifndef ORV_BINDINGS_JSON_H
#define ORV_BINDINGS_JSON_H
#include <ostream>
#include <string>

#include "orv/signature_text.h"
#include "text.h"

namespace orv::bindings {


// Puts a backslash before each quote and backslash, so a"b becomes "a\"b" with its outer quotes;
// other bytes are copied unchanged, which keeps UTF-8 signs whole.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

inline void print_library(std::ostream& out, const Library& lib) {
  out << "  " << quoted(lib.name) << ": [\n";
  for (std::size_t i = 0; i < lib.exports.size(); ++i) {
    const ExportEntry& e = lib.exports[i];
    // The refusal goes out unquoted, as refusal_text gives it, or as a bare null for an export
    // without a caller code.
    out << "    {\"name\": " << quoted(e.name) << ", \"ordinal\": " << e.ordinal
        << ", \"result\": " << quoted(result_name(e.result))
        << ", \"refusal\": " << (e.has_code() ? refusal_text(e) : "null")
        << ", \"family\": " << quoted(e.family) << ",\n     \"summary\": " << quoted(e.summary)
        << ",\n     \"signature\": " << quoted(signature_text(e)) << ",\n     \"args\": [";
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      out << (j == 0 ? "\n" : ",\n") << "       {\"slot\": " << quoted(slot_name(e.args[j]))
          << ", \"name\": " << quoted(e.arg_name(j)) << ", \"role\": " << quoted(e.arg_role(j))
          << "}";
    }
    // JSON allows no comma after the last element, so the last row gets only a newline.
    out << "]}" << (i + 1 == lib.exports.size() ? "\n" : ",\n");
  }
  // No newline here: print_json puts the comma between the libraries right after the bracket.
  out << "  ]";
}


inline void print_json(std::ostream& out) {
  out << "{\n";
  // The lookup is dereferenced unchecked, so both names must stay in kLibraries.
  print_library(out, *library_named("ORVSIG32"));
  out << ",\n";
  print_library(out, *library_named("ORVREC32"));
  out << "\n}\n";
}

}  // namespace orv::bindings

#endif
