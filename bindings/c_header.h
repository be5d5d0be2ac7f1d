// The declarations of a C header: one section a family, each export with a comment of its
// summary and arguments, named parameters, and the library's API and convention macros.
#ifndef ORV_BINDINGS_C_HEADER_H
#define ORV_BINDINGS_C_HEADER_H
#include <ostream>
#include <string>

#include "text.h"

namespace orv::bindings {


constexpr Types kC{"float", "int32_t", "double"};
constexpr std::size_t kCWidth = 95;

// "ORVSIG32_API double ORVSIG32_CALL SUMOF(float first, float second, float code);" broken
// after a comma where it is wider than the page, the rest aligned after the parenthesis.
void write_declaration(std::ostream& out, const Library& lib, const ExportEntry& e) {
  std::string line = std::string(lib.name) + "_API " + std::string(type_of_result(kC, e.result)) +
                     " " + std::string(lib.name) + "_CALL " + std::string(e.name) + "(";
  const std::string indent(line.size(), ' ');
  for (std::size_t j = 0; j < e.args.size(); ++j) {
    std::string param = std::string(type_of_slot(kC, e.args[j])) + " " +
                        std::string(e.arg_name(j)) + (j + 1 == e.args.size() ? ");" : ",");
    if (line.size() + 1 + param.size() > kCWidth && line.back() == ',') {
      out << line << '\n';
      line = indent + param;
    } else {
      line += (line.back() == '(' ? "" : " ") + param;
    }
  }
  out << line << '\n';
}


inline void print_c(std::ostream& out, const Library& lib, std::string_view, std::string_view) {
  bool first_section = true;
  for (std::string_view family : families_in_order(lib)) {
    if (!first_section) out << '\n';
    first_section = false;
    std::string title = "/* " + capitalised(family) + " ";
    out << title << std::string(kCWidth - 3 - title.size(), '-') << " */\n";
    for (const ExportEntry& e : lib.exports) {
      if (e.family != family) continue;
      out << '\n';
      write_wrapped(out,
                    std::string(e.name) + ": " + ascii(e.summary) + ". " + ordinal_note(e), "/* ",
                    " * ", kCWidth);
      for (std::size_t j = 0; j < e.args.size(); ++j) {
        write_wrapped(out, std::string(e.arg_name(j)) + ": " + ascii(e.arg_role(j)), " *   ",
                      " *     ", kCWidth);
      }
      out << " */\n";
      write_declaration(out, lib, e);
    }
  }
}

}  // namespace orv::bindings

#endif
