// orv_declarations: prints the declarations of the exports from the export tables, at build
// time, on the host.
//
//   orv_declarations LANGUAGE TEMPLATE OUTPUT   (LANGUAGE: c, csharp, vba or ctypes)
//   orv_declarations json OUTPUT
//
// TEMPLATE is the file's hand-written part, filled with the declarations of the exports in
// LANGUAGE (template.h). A template line naming no library, or an unknown language, is an
// error: the program says what is wrong and exits with 1.
#include <iostream>
#include <sstream>
#include <string>

#include "c_header.h"
#include "csharp.h"
#include "ctypes.h"
#include "json.h"
#include "template.h"
#include "vba.h"

namespace {

using namespace orv::bindings;

Printer printer_for(std::string_view language) {
  if (language == "c") return print_c;
  if (language == "csharp") return print_csharp;
  if (language == "vba") return print_vba;
  if (language == "ctypes") return print_ctypes;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "json") {
    std::ostringstream out;
    print_json(out);
    return write_file(argv[2], out.str()) ? 0 : 1;
  }
  const Printer print = argc == 4 ? printer_for(argv[1]) : nullptr;
  if (print == nullptr) {
    std::cerr << "usage: orv_declarations c|csharp|vba|ctypes TEMPLATE OUTPUT\n"
                 "       orv_declarations json OUTPUT\n";
    return 1;
  }
  std::string text;
  if (!fill(argv[2], print, text)) return 1;
  return write_file(argv[3], text) ? 0 : 1;
}
