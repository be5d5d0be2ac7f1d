// The signatures of a library for Python's ctypes: a dict from export name to its argument
// names, argument types and result type, each entry after a comment of its summary and
// arguments' roles. S, I and D name c_float, c_int32 and c_double in the module printed into.
#ifndef ORV_BINDINGS_CTYPES_H
#define ORV_BINDINGS_CTYPES_H
#include <ostream>
#include <string>

#include "orv/signature_text.h"
#include "text.h"

namespace orv::bindings {

constexpr Types kCtypes{"S", "I", "D"};
constexpr std::size_t kCtypesWidth = 95;

inline void print_ctypes(std::ostream& out, const Library& lib, std::string_view variable,
                  std::string_view) {
  out << (variable.empty() ? std::string(lib.name) + "_SIGNATURES" : std::string(variable))
      << " = {\n";
  for (const ExportEntry& e : lib.exports) {
    write_wrapped(out, signature_text(e) + ": " + std::string(e.summary) + ".", "    # ",
                  "    #   ", kCtypesWidth);
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      write_wrapped(out, std::string(e.arg_name(j)) + ": " + std::string(e.arg_role(j)),
                    "    #   ", "    #     ", kCtypesWidth);
    }
    std::string names;
    std::string types;
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      names += (j == 0 ? "\"" : ", \"") + std::string(e.arg_name(j)) + "\"";
      types += std::string(j == 0 ? "" : ", ") + std::string(type_of_slot(kCtypes, e.args[j]));
    }
    out << "    \"" << e.name << "\": ((" << names << (e.args.size() == 1 ? ",), " : "), ") << "["
        << types << "], " << type_of_result(kCtypes, e.result) << "),\n";
  }
  out << "}\n";
}

}  // namespace orv::bindings

#endif
