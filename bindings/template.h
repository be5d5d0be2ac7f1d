// Filling a template with printed declarations, for the programs that print them
// (bindings/main.cpp, python/stubs/print_stubs.cpp): each line "@DECLARATIONS LIBRARY
// [VARIANT]@" of the template (leading blanks allowed, kept as the indent of what is
// printed) becomes the declarations of LIBRARY's exports, and every other line is copied.
#ifndef ORV_BINDINGS_TEMPLATE_H
#define ORV_BINDINGS_TEMPLATE_H

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "text.h"

namespace orv::bindings {

// Prints the declarations of a library: (out, library, variant, indent).
using Printer = void (*)(std::ostream&, const Library&, std::string_view, std::string_view);

// Writes TEXT to PATH; false, with the reason on stderr, when it cannot.
inline bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "cannot write " << path << '\n';
    return false;
  }
  return true;
}

// The template read from PATH with its declaration lines filled in; false with the reason
// on stderr when a line names no library or the file cannot be read.
inline bool fill(const std::string& path, Printer print, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << path << '\n';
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

}  // namespace orv::bindings

#endif
