// orv_declarations: prints the declarations of the exports from the export tables, at build
// time, on the host.
//
//   orv_declarations LANGUAGE TEMPLATE OUTPUT   (LANGUAGE: c, csharp, vba or ctypes)
//   orv_declarations json OUTPUT
//
// TEMPLATE is the file's hand-written part: each line "@DECLARATIONS LIBRARY [VARIANT]@"
// (leading blanks allowed) becomes the declarations of LIBRARY's exports in LANGUAGE, and
// every other line is copied as it is. A template line naming no library, or an unknown
// language, is an error: the program says what is wrong and exits with 1.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "c_header.h"
#include "csharp.h"
#include "ctypes.h"
#include "json.h"
#include "vba.h"

namespace {

using namespace orv::bindings;

using Printer = void (*)(std::ostream&, const Library&, std::string_view, std::string_view);

Printer printer_for(std::string_view language) {
  if (language == "c") return print_c;
  if (language == "csharp") return print_csharp;
  if (language == "vba") return print_vba;
  if (language == "ctypes") return print_ctypes;
  return nullptr;
}

// Writes TEXT to PATH; false, with the reason on stderr, when it cannot.
bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "orv_declarations: cannot write " << path << '\n';
    return false;
  }
  return true;
}

// The template read from PATH with its declaration lines filled in; false with the reason
// on stderr when a line names no library or the file cannot be read.
bool fill(const std::string& path, Printer print, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "orv_declarations: cannot read " << path << '\n';
    return false;
  }
  std::ostringstream out;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::size_t at = line.find("@DECLARATIONS ");
    if (at == std::string::npos || line.back() != '@') {
      out << line << '\n';
      continue;
    }
    std::string_view words(line);
    words = words.substr(at + 14, words.size() - at - 15);
    const std::size_t space = words.find(' ');
    const std::string_view name = words.substr(0, space);
    const std::string_view variant =
        space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    const Library* lib = library_named(name);
    if (lib == nullptr) {
      std::cerr << path << ':' << number << ": no library called \"" << name << "\"\n";
      return false;
    }
    print(out, *lib, variant, std::string_view(line).substr(0, at));
  }
  text = out.str();
  return true;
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
