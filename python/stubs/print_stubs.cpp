// print_stubs: the type stubs of orv.sig and orv.rec (sig.pyi, rec.pyi), printed from the
// export tables at build time on the host, so that help(), editors and type checkers see
// each export's arguments by name, with its summary and their roles.
//
//   print_stubs TEMPLATE OUTPUT
//
// TEMPLATE is the stub's hand-written part; "@DECLARATIONS LIBRARY ufunc@" becomes a
// positional-only function for each export with a caller code (a ufunc takes its inputs by
// position), "@DECLARATIONS LIBRARY function@" an ordinary function.
#include <algorithm>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>

#include "bindings/template.h"
#include "bindings/text.h"
#include "orv/signature_text.h"

namespace {

using namespace orv;
using namespace orv::bindings;

constexpr std::size_t kWidth = 95;

// The docstring's text: the summary, the signature as the docs write it, and one line for
// each argument with its position, slot and role.
void write_docstring(std::ostream& out, const ExportEntry& e) {
  write_wrapped(out, "\"\"\"" + std::string(e.summary) + ".", "    ", "    ", kWidth);
  out << "\n";
  write_wrapped(out, signature_text(e) + ", ordinal " + std::to_string(e.ordinal) + ".",
                "    ", "    ", kWidth);
  out << "\n    Arguments:\n";
  for (std::size_t j = 0; j < e.args.size(); ++j) {
    write_wrapped(out,
                  std::string(e.arg_name(j)) + " (p" + std::to_string(j + 1) + ", " +
                      std::string(slot_name(e.args[j])) + "): " + std::string(e.arg_role(j)),
                  "      ", "          ", kWidth);
  }
  out << "    \"\"\"\n";
}

void print_stubs(std::ostream& out, const Library& lib, std::string_view variant,
                 std::string_view) {
  const bool ufunc = variant == "ufunc";
  for (const ExportEntry& e : lib.exports) {
    if (!e.has_code()) continue;  // WEP is no function of the package
    std::string head = "def " + std::string(e.name) + "(";
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      head += std::string(j == 0 ? "" : ", ") + std::string(e.arg_name(j)) + ":~ArrayLike";
    }
    head += ufunc ? ", /, out:~Any~=~..., **kwargs:~Any)" : ")";
    head += e.result == ResultKind::kFloating ? "~->~Floating:" : "~->~Integer:";
    // Broken between parameters only: ~ stands for a space where no line breaks.
    std::ostringstream lines;
    write_wrapped(lines, head, "", "        ", kWidth);
    std::string text = lines.str();
    std::replace(text.begin(), text.end(), '~', ' ');
    out << "\n" << text;
    write_docstring(out, e);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: print_stubs TEMPLATE OUTPUT\n";
    return 1;
  }
  std::string text;
  if (!fill(argv[1], print_stubs, text)) return 1;
  return write_file(argv[2], text) ? 0 : 1;
}
