// Writes the rows of signal case files as bits, read with orvcall's own case reader, for
// the tests of a binding that cannot run orvcall: one line a row,
//
//   FILE:LINE EXPORT WORD... -> RESULT
//
// with each argument slot a 32-bit word and the expected result as its bits (8 hex digits
// for an integer, 16 for a double), all in hex. The caller code is this build's.
//
//   case_bits OUT FILE...
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "cases.h"
#include "tables.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: case_bits OUT FILE...\n");
    return 2;
  }
  const orvcall::LibraryTable& table = *orvcall::table_named("ORVSIG32");
  std::string out;
  for (int f = 2; f < argc; ++f) {
    const std::string path = argv[f];
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    std::vector<orvcall::CaseLine> lines;
    std::string why;
    if (!orvcall::read_case_lines(path, lines, &why)) {
      std::fprintf(stderr, "case_bits: cannot read %s: %s\n", path.c_str(), why.c_str());
      return 1;
    }
    for (const orvcall::CaseLine& line : lines) {
      orvcall::Case c;
      std::string error;
      if (!orvcall::read_case(table, line.text, c, error)) {
        std::fprintf(stderr, "case_bits: %s:%d: %s\n", path.c_str(), line.number, error.c_str());
        return 1;
      }
      char word[32];
      out += name + ":" + std::to_string(line.number) + " ";
      out += table.exports[static_cast<std::size_t>(c.index)].name;
      for (std::uint32_t slot : c.slots) {
        std::snprintf(word, sizeof word, " %08" PRIx32, slot);
        out += word;
      }
      if (c.expected.kind == orv::ResultKind::kFloating) {
        const auto bits = std::bit_cast<std::uint64_t>(c.expected.floating);
        std::snprintf(word, sizeof word, " -> %016" PRIx64 "\n", bits);
      } else {
        std::snprintf(word, sizeof word, " -> %08" PRIx32 "\n",
                      static_cast<std::uint32_t>(c.expected.integer));
      }
      out += word;
    }
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "case_bits: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
