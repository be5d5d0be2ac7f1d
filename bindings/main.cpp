// orv_declarations: prints the declarations of the exports from the export tables, at build
// time, on the host.
//
//   orv_declarations LANGUAGE TEMPLATE OUTPUT   (LANGUAGE: c, csharp, vba or ctypes)
//   orv_declarations json OUTPUT
//   orv_declarations docs PAGE...
//
// docs rewrites, in each Markdown PAGE, what it states of the export tables (docs.h; the
// exports' sections in a page called reference.md), and writes the page only when that
// changes it.
// TEMPLATE is the file's hand-written part, filled with the declarations of the exports in
// LANGUAGE (template.h). A template line naming no library, or an unknown language, is an
// error: the program says what is wrong and exits with 1.
#include <iostream>
#include <sstream>
#include <string>

#include "c_header.h"
#include "csharp.h"
#include "docs.h"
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

// Rewrites what PATH states of the export tables; false, with the reason on stderr, when it
// cannot read or write it.
bool update_page(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << path << '\n';
    return false;
  }
  std::ostringstream old_text;
  old_text << in.rdbuf();
  Lines lines;
  std::istringstream text(old_text.str());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  update_docs(lines, path.ends_with("reference.md"));
  std::string new_text;
  for (const std::string& line : lines) new_text += line + '\n';
  if (new_text == old_text.str()) return true;
  std::cerr << "orv_declarations: " << path << " rewritten from the export tables\n";
  return write_file(path, new_text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "json") {
    std::ostringstream out;
    print_json(out);
    return write_file(argv[2], out.str()) ? 0 : 1;
  }
  if (argc >= 2 && std::string_view(argv[1]) == "docs") {
    bool ok = true;
    for (int i = 2; i < argc; ++i) ok = update_page(argv[i]) && ok;
    return ok ? 0 : 1;
  }
  const Printer print = argc == 4 ? printer_for(argv[1]) : nullptr;
  if (print == nullptr) {
    std::cerr << "usage: orv_declarations c|csharp|vba|ctypes TEMPLATE OUTPUT\n"
                 "       orv_declarations json OUTPUT\n"
                 "       orv_declarations docs PAGE...\n";
    return 1;
  }
  std::string text;
  if (!fill(argv[2], print, text)) return 1;
  return write_file(argv[3], text) ? 0 : 1;
}
