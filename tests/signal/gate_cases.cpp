// Writes the sweep of ORVSIG32's caller gate, a case file, from the export table alone:
// every export with a caller code is called with each argument set below and every caller
// code but the library's, and each call must give the refusal value of the export's row.
// What the exports answer with the library's code is in the case file of each export.
//
//   gate_cases FILE    writes FILE (the build writes it into its own tree)
#include <cstddef>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "signal/exports.h"

namespace {

using orv::ExportEntry;
using orv::sig::kExports;

// Caller codes other than the library's, as a case file writes them: one unit in the last
// place above and below it, zeros, infinities, a quiet NaN of either sign and a signalling
// NaN (which must be refused without raising anything).
constexpr std::string_view kWrongCodes[] = {
    "code+ulp", "code-ulp", "0", "-0", "nan", "inf", "-inf", "bits:ffc00000", "bits:7fa00000"};

// The value of every single-precision slot and of every integer slot (the unread ones
// too) in one degenerate argument set.
struct Degenerate {
  std::string_view single;
  std::string_view integer;
};
constexpr Degenerate kDegenerate[] = {
    {"0", "0"},
    {"-0", "-1"},
    {"inf", "2147483647"},
    {"-inf", "-2147483648"},
    {"nan", "0"},
    {"0x1.fffffep+127", "1"},
    {"0x1p-149", "-1"},
};

// A refusal value as a case file writes a result: positive zero of a floating result with
// its sign shown, any other value as the whole number it is.
std::string refusal_text(const ExportEntry& e) {
  if (e.result == orv::ResultKind::kFloating && e.refusal == 0) return "0x0p+0";
  return std::to_string(static_cast<long long>(e.refusal));
}

// The arguments before the caller code, one word for each slot: TEXT(kind, N) for pN.
template <class Text>
std::string arguments(const ExportEntry& e, Text text) {
  std::string out;
  for (std::size_t j = 0; j < e.args.size() && e.args[j] != orv::kArgCode; ++j) {
    if (!out.empty()) out += ' ';
    out += text(e.args[j], j + 1);
  }
  return out;
}

void refusals(std::ostream& out, const ExportEntry& e, const std::string& args) {
  for (const std::string_view code : kWrongCodes) {
    out << e.name << ' ' << args << ' ' << code << " -> " << refusal_text(e) << '\n';
  }
}

std::string gate_cases() {
  std::ostringstream out;
  out << "# The caller gate, swept over every export with a caller code. Written by\n"
         "# tests/signal/gate_cases.cpp from the export table when the tests are built.\n"
         "#\n"
         "# Each export is called with degenerate arguments (the same zero, infinity, NaN or\n"
         "# extreme value in every slot) and with ordinary ones, and a caller code one unit in\n"
         "# the last place above or below the library's, zero of either sign, an infinity or a\n"
         "# NaN, quiet or signalling: each call is refused with the export's refusal value,\n"
         "# whatever the other arguments are.\n";
  for (const ExportEntry& e : kExports) {
    if (!e.has_code()) continue;
    out << "\n# " << e.name << '\n';
    for (const Degenerate& s : kDegenerate) {
      refusals(out, e, arguments(e, [&s](char kind, std::size_t) {
                 return std::string(kind == orv::kArgSingle ? s.single : s.integer);
               }));
    }
    // Two ordinary sets: pN is N, then -N.25 (an integer slot -N).
    refusals(out, e, arguments(e, [](char, std::size_t n) { return std::to_string(n); }));
    refusals(out, e, arguments(e, [](char kind, std::size_t n) {
               std::string word = std::to_string(-static_cast<long long>(n));
               if (kind == orv::kArgSingle) word += ".25";
               return word;
             }));
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gate_cases FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << gate_cases();
  out.close();
  if (!out) {
    std::cerr << "gate_cases: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
