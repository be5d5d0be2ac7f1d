// Writes gate.cases, the sweep of ORVSIG32's caller gate, from the export table: every
// export with a caller code is called with each argument set below, first with every
// caller code but the library's (refused, with the refusal value of the export's row) and
// then with the library's code (the answer listed here). Exports without a code get the
// answers only.
//
//   gate_cases FILE          writes FILE
//   gate_cases --check FILE  fails, naming the first line that differs, unless FILE is
//                            exactly what it would write
//
// A change of a refusal value is an edit of the export table and a new run:
//   cmake --build build/native --target update_gate_cases
#include <array>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <iterator>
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

// Degenerate arguments: the same value in every single-precision slot, and one in every
// integer slot (the unread ones too).
struct Degenerate {
  std::string_view single;
  std::string_view integer;
};
constexpr Degenerate kDegenerate[] = {
    {"0", "0"},           {"-0", "-1"}, {"inf", "2147483647"},
    {"-inf", "-2147483648"}, {"nan", "0"}, {"0x1.fffffep+127", "1"},
    {"0x1p-149", "-1"},
};
constexpr std::size_t kSets = std::size(kDegenerate);

// Every NaN result of the library is this one.
constexpr std::string_view kNaN = "bits:7ff8000000000000";

// What each export answers with the library's code for the degenerate sets, in their
// order; rows in the order of the export table.
struct Answers {
  std::string_view name;
  std::array<std::string_view, kSets> answers;
};
// clang-format off
constexpr Answers kAnswers[] = {
    // singles     0         -0         inf           -inf    nan   0x1.fffffep+127           0x1p-149
    // integers    0         -1         2147483647    min     0     1                         -1
    {"WEP",      {"1",      "1",       "1",          "1",    "1",  "1",                      "1"}},
    {"ORVMRO_D", {"-1",     "-1",      "2147483646", "-1",   "-1", "0",                      "-1"}},
    {"ORVRATED", {"0x0p+0", "0x0p+0",  kNaN,         kNaN,   kNaN, "0x0p+0",                 "0x0p+0"}},
    {"ORVVTD",   {kNaN,     "0x0p+0",  kNaN,         kNaN,   kNaN, "-0x1.fffffc000002p+256", "0x1p-149"}},
    {"BENTRY",   {"0x0p+0", "-0x0p+0", kNaN,         kNaN,   kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"BS0",      {kNaN,     kNaN,      kNaN,         kNaN,   kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"BS105",    {"0x0p+0", "-0x0p+0", "inf",        "-inf", kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"BS201",    {"0x0p+0", "-0x0p+0", kNaN,         "-inf", kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"BS2",      {"0x0p+0", "-0x0p+0", "inf",        "-inf", kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"DIFF",     {"0x0p+0", "0x0p+0",  kNaN,         kNaN,   kNaN, "0x0p+0",                 "0x0p+0"}},
    {"MIBAD",    {"0x0p+0", "0x0p+0",  kNaN,         kNaN,   kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"SENTRY",   {"0x0p+0", "-0x0p+0", "inf",        "-inf", kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"SIG101",   {"1",      "1",       "1",          "1",    "-1", "1",                      "1"}},
    {"SIG102",   {"1",      "1",       "1",          "1",    "-1", "1",                      "1"}},
    {"SIG103",   {"1",      "1",       "1",          "1",    "-1", "1",                      "1"}},
    {"SIG301",   {"-1",     "-1",      "-1",         "-1",   "-1", "1",                      "1"}},
    {"SIG302",   {"-1",     "-1",      "-1",         "-1",   "-1", "1",                      "1"}},
    {"SS0",      {kNaN,     kNaN,      kNaN,         kNaN,   kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"SS105",    {"0x0p+0", "-0x0p+0", "inf",        "-inf", kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"SS201",    {"0x0p+0", "-0x0p+0", "inf",        kNaN,   kNaN, "0x1.fffffep+127",        "0x1p-149"}},
    {"SUMOF",    {"0x0p+0", "-0x0p+0", "inf",        "-inf", kNaN, "0x1.fffffep+128",        "0x1p-148"}},
};
// clang-format on

// Ordinary arguments, each with its answer: the refused calls before it must leave
// nothing behind. In the order of the export table.
struct Ordinary {
  std::string_view name;
  std::string_view args;
  std::string_view answer;
  std::string_view note = {};
};
constexpr Ordinary kOrdinary[] = {
    {"WEP", "0x7fc00000", "1", "the bits of a quiet NaN, read as an integer"},
    {"ORVMRO_D", "5 100 3 7 20", "86"},
    {"ORVMRO_D", "1 10001 1 0 0", "10000", "computed, the same value as the refusal"},
    {"ORVRATED", "10 5 7", "40"},
    {"ORVVTD", "0 2 10 6 20 0 0", "-inf"},
    {"BENTRY", "120 100 0 50", "0x1.b7fffff1p+6"},
    {"BS0", "100 2 90 10 3 1", "0x1.8d5c28f5d999ap+6"},
    {"BS105", "120 100 0 50", "120"},
    {"BS201", "100 2 90 5 3", "93"},
    {"BS2", "120 100 0 50", "100"},
    {"DIFF", "5 5", "0x0p+0", "a computed +0: the same bits as the refusal"},
    {"DIFF", "-0 0", "-0x0p+0", "told apart from the refusal, which is +0"},
    {"MIBAD", "10 20 12 4 15", "18"},
    {"SENTRY", "120 100 0 50", "0x0p+0"},
    {"SIG101", "50 100 50", "1"},
    {"SIG102", "5 1 1 0 0 1", "-1"},
    {"SIG103", "5 1 1 0 0 1", "-1"},
    {"SIG301", "5 1 1 0 0 1", "1"},
    {"SIG302", "5 1 1 0 0 1", "1"},
    {"SS0", "100 2 90 10 3 1", "90"},
    {"SS105", "120 100 0 50", "50"},
    {"SS201", "100 2 90 5 3", "90"},
    {"SUMOF", "16777216 1", "0x1.000001p+24"},
};

consteval bool lists_follow_the_table() {
  if (std::size(kAnswers) != std::size(kExports)) return false;
  for (std::size_t i = 0; i < std::size(kExports); ++i) {
    if (kAnswers[i].name != kExports[i].name) return false;
  }
  std::size_t row = 0;  // kOrdinary's rows name exports in the table's order
  for (const Ordinary& o : kOrdinary) {
    while (row < std::size(kExports) && kExports[row].name != o.name) ++row;
    if (row == std::size(kExports)) return false;
  }
  return true;
}
static_assert(lists_follow_the_table(), "kAnswers and kOrdinary must follow the export table");

// A refusal value as a case file writes a result: positive zero of a floating result with
// its sign shown, any other value as the whole number it is.
std::string refusal_text(const ExportEntry& e) {
  if (e.result == orv::ResultKind::kFloating && e.refusal == 0) return "0x0p+0";
  return std::to_string(static_cast<long long>(e.refusal));
}

// The arguments before the caller code of set S.
std::string degenerate_args(const ExportEntry& e, const Degenerate& s) {
  std::string out;
  for (const char kind : e.args) {
    if (kind == orv::kArgCode) break;
    if (!out.empty()) out += ' ';
    out += kind == orv::kArgSingle ? s.single : s.integer;
  }
  return out;
}

// The refused calls of one argument set, then its call with the library's code.
void sweep(std::ostream& out, const ExportEntry& e, std::string_view args,
           std::string_view answer, std::string_view note) {
  const std::string call = std::string(e.name) + ' ' + std::string(args) + ' ';
  if (e.has_code()) {
    for (const std::string_view code : kWrongCodes) {
      out << call << code << " -> " << refusal_text(e) << '\n';
    }
    out << call << "code -> " << answer;
  } else {
    out << call << "-> " << answer;
  }
  if (!note.empty()) out << "  # " << note;
  out << '\n';
}

std::string gate_cases() {
  std::ostringstream out;
  out << "# The caller gate, swept over all twenty functions and WEP. Written by gate_cases.cpp\n"
         "# beside this file from the export table; edit that program or the table and run it\n"
         "# again, never this file.\n"
         "#\n"
         "# Each export is called with degenerate arguments (the same zero, infinity, NaN or\n"
         "# extreme value in every slot) and with ordinary ones: first with a caller code one\n"
         "# unit in the last place above or below the library's, zero of either sign, an\n"
         "# infinity or a NaN, quiet or signalling, each refused with the export's refusal\n"
         "# value, whatever the other arguments are; then with the library's own code, which\n"
         "# gives a defined answer, as if no refused call had come before.\n"
         "# Refusal values:";
  for (const ExportEntry& e : kExports) {
    if (e.has_code() && e.refusal != 0) out << ' ' << e.name << ' ' << refusal_text(e) << ',';
  }
  out << " and for every other\n"
         "# export zero: the integer 0 or positive zero, as its result.\n"
         "# A NaN result is always "
      << kNaN << ".\n";
  std::size_t next_ordinary = 0;
  for (std::size_t i = 0; i < std::size(kExports); ++i) {
    const ExportEntry& e = kExports[i];
    out << "\n# " << e.name << (e.has_code() ? "" : ": no caller code, nothing is refused")
        << '\n';
    for (std::size_t s = 0; s < kSets; ++s) {
      sweep(out, e, degenerate_args(e, kDegenerate[s]), kAnswers[i].answers[s], {});
    }
    for (; next_ordinary < std::size(kOrdinary) && kOrdinary[next_ordinary].name == e.name;
         ++next_ordinary) {
      const Ordinary& o = kOrdinary[next_ordinary];
      sweep(out, e, o.args, o.answer, o.note);
    }
  }
  return out.str();
}

// The 1-based number of the first line where A and B differ.
std::size_t first_difference(const std::string& a, const std::string& b) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == '\n') ++line;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::cerr << "usage: gate_cases FILE | gate_cases --check FILE\n";
    return 2;
  }
  const std::string path = argv[argc - 1];
  const std::string text = gate_cases();
  if (check) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "gate_cases: cannot read " << path << '\n';
      return 1;
    }
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (file != text) {
      std::cerr << path << ":" << first_difference(file, text)
                << ": differs from what gate_cases writes; run gate_cases " << path
                << " (the target update_gate_cases) and commit the result\n";
      return 1;
    }
    return 0;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "gate_cases: cannot write " << path << '\n';
    return 1;
  }
  return 0;
}
