// The declarations of a VBA module: one Declare Function a row, Alias the export's exact
// name, every argument ByVal; "PtrSafe" as VARIANT writes the VBA7 form. A comment before
// each gives its summary, ordinal, refusal value and each argument's role, in ASCII (the
// editor reads a module in the system's code page).
#ifndef ORV_BINDINGS_VBA_H
#define ORV_BINDINGS_VBA_H
#include <ostream>
#include <string>

#include "text.h"

namespace orv::bindings {

constexpr Types kVba{"Single", "Long", "Double"};
constexpr std::size_t kVbaWidth = 95;

// The name a module declares the export E of LIB by: its own, or, when a library before LIB
// in kLibraries has an export of that name (WEP), the library's name, "_" and its own, since
// a module declares each name once.
inline std::string vba_name(const Library& lib, const ExportEntry& e) {
  for (const Library& other : kLibraries) {
    if (other.name == lib.name) break;
    for (const ExportEntry& o : other.exports) {
      if (o.name == e.name) return std::string(lib.name) + "_" + std::string(e.name);
    }
  }
  return std::string(e.name);
}

inline void print_vba(std::ostream& out, const Library& lib, std::string_view variant,
               std::string_view) {
  const std::string declare = variant.empty() ? "Declare" : "Declare " + std::string(variant);
  const std::string dll = std::string(lib.name) + ".dll";
  bool first = true;
  for (const ExportEntry& e : lib.exports) {
    if (!first) out << '\n';
    first = false;
    write_wrapped(out, std::string(e.name) + ": " + ascii(e.summary) + ". " + ordinal_note(e),
                  "' ", "' ", kVbaWidth);
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      write_wrapped(out, std::string(e.arg_name(j)) + ": " + ascii(e.arg_role(j)), "'   ",
                    "'     ", kVbaWidth);
    }
    out << "Public " << declare << " Function " << vba_name(lib, e) << " Lib \"" << dll << "\" Alias \""
        << e.name << "\" _\n    (";
    std::string line;
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      std::string param = "ByVal " + std::string(e.arg_name(j)) + " As " +
                          std::string(type_of_slot(kVba, e.args[j])) +
                          (j + 1 == e.args.size() ? ")" : ",");
      if (!line.empty() && 5 + line.size() + 1 + param.size() > kVbaWidth) {
        out << line << " _\n     ";
        line.clear();
      }
      line += (line.empty() ? "" : " ") + param;
    }
    out << line << " As " << type_of_result(kVba, e.result) << '\n';
  }
}

}  // namespace orv::bindings

#endif
