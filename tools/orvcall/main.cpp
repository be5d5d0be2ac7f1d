// orvcall: calls the exports of ORVSIG32 and ORVREC32 the way a host application does.
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "call.h"
#include "cases.h"
#include "fp_state.h"
#include "numbers.h"
#include "library.h"
#include "tables.h"
#include "trap_report.h"
#include "x87.h"

namespace {

constexpr int kExitFailed = 1;  // a case or a call gave the wrong answer
constexpr int kExitUsage = 2;   // bad command line, input or library

const char kUsage[] =
    "usage:\n"
    "  orvcall [options] LIBRARY EXPORT [ARG...]    call one export\n"
    "  orvcall [options] --cases LIBRARY FILE...    run case files, print 'N passed, M failed'\n"
    "  orvcall [options] --list LIBRARY             print the export table as bound\n"
    "  orvcall --help | -h\n"
    "\n"
    "LIBRARY is a file name for the platform loader. Before any call orvcall checks that it is\n"
    "the library the export table describes: every export there by name, at its ordinal.\n"
    "EXPORT is a name (SIG101) or an ordinal (@13). Give every argument in the order p1, p2, ...;\n"
    "the last one, the caller code, may be left off to pass this build's code, or written as\n"
    "'code', 'code+ulp' or 'code-ulp'. Singles read as decimal, hex float (0x1.8p+3), inf, nan\n"
    "or bits:XXXXXXXX; integers as a decimal with an optional sign, or 0x followed by their 32\n"
    "bits in hex, as orvparam reads them. Export names may be written in any case.\n"
    "An integer result prints as a decimal, a floating one as the shortest decimal that reads\n"
    "back to it and as its exact hex float, one result a line. When it equals the export's\n"
    "refusal value, a note on stderr says so and which caller code was passed.\n"
    "\n"
    "A case file holds one call a line, 'EXPORT ARG... -> EXPECTED', its arguments written as\n"
    "above; EXPECTED is a number of the export's result type (a floating one as a decimal, a\n"
    "hex float, inf, nan or bits:XXXXXXXXXXXXXXXX, compared bit for bit) or 'refused' for its\n"
    "refusal value. '#' starts a comment; blank lines are skipped. Each case is called by name\n"
    "and by ordinal; a file with no case, or that cannot be read, fails.\n"
    "\n"
    "options:\n"
    "  --table ORVSIG32|ORVREC32  the export table to use; by default the one whose name the\n"
    "                             library's file name carries\n"
    "  --x87 53|64                set the x87 precision of the calling thread after loading\n"
    "                             (32-bit x86 only)\n"
    "  --expect-x87 24|53|64      fail unless the x87 precision is that after loading\n"
    "\n"
    "  The calling thread's floating-point state, set before every call as a host may have\n"
    "  it (on 32-bit x86 in the SSE and the x87 unit alike):\n"
    "  --rounding nearest|down|up|toward-zero\n"
    "                             the rounding mode\n"
    "  --flush-to-zero            subnormal results flushed to zero (FTZ)\n"
    "  --denormals-are-zero       subnormal operands read as zero (DAZ; x86 only)\n"
    "  --trap LIST                these exceptions unmasked, so that they trap: invalid,\n"
    "                             denormal, divide-by-zero, overflow, underflow, inexact, or\n"
    "                             all, separated by commas\n"
    "  With any of them, the flags of the exceptions left masked are raised before each\n"
    "  call as the caller's own, and a call fails unless it leaves the controls exactly as\n"
    "  they were and those flags still raised. The exports must give the same bits in any\n"
    "  such state as in the default one.\n"
    "\n"
    "examples:\n"
    "  orvcall ORVSIG32.dll SUMOF 16777216 1\n"
    "  orvcall libORVSIG32.so @13 87 100 13\n"
    "  orvcall libORVSIG32.so BENTRY 120 100 0 50 code+ulp\n"
    "  orvcall --list ORVREC32.dll\n"
    "  orvcall --cases libORVSIG32.so measures.cases levels.cases\n"
    "  orvcall --rounding down --trap all --cases libORVSIG32.so measures.cases\n"
    "\n"
    "exit status: 0 done; 1 a case, an export, the x87 check or the floating-point state check\n"
    "failed, or the output could not be written; 2 bad command line, input or library.\n";

// The caller codes this build passes when the code is left off.
std::string caller_codes() {
  std::string out = "this build's caller codes:";
  for (const orvcall::LibraryTable* t :
       {orvcall::table_named("ORVSIG32"), orvcall::table_named("ORVREC32")}) {
    out += std::string(out.back() == ':' ? " " : ", ") + std::string(t->name) + " " +
           orvcall::format_single(t->default_code);
  }
  return out + "\n";
}

int usage_error(const std::string& message) {
  std::cerr << "orvcall: " << message << "\n(orvcall --help shows the usage)\n";
  return kExitUsage;
}

struct Options {
  std::string table;
  int x87 = 0;
  int expect_x87 = 0;
  bool help = false;
  orvcall::FpRequest fp;
  enum class Mode { kCall, kCases, kList } mode = Mode::kCall;
  std::vector<std::string> rest;
};

bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!options.rest.empty()) {
      options.rest.emplace_back(a);  // after LIBRARY everything is an argument: "-1" too
    } else if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--flush-to-zero") {
      options.fp.flush_to_zero = true;
    } else if (a == "--denormals-are-zero") {
      options.fp.denormals_are_zero = true;
    } else if (a == "--rounding" || a == "--trap") {
      if (i + 1 == argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      const std::string_view value = argv[++i];
      if (a == "--trap") {
        if (!orvcall::parse_traps(value, options.fp.traps, error)) return false;
      } else if (!orvcall::parse_rounding(value, options.fp.rounding)) {
        error = "--rounding takes nearest, down, up or toward-zero, not '" + std::string(value) +
                "'";
        return false;
      }
    } else if (a == "--table" || a == "--x87" || a == "--expect-x87") {
      if (i + 1 == argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      const std::string value = argv[++i];
      if (a == "--table") {
        options.table = value;
      } else if (a == "--expect-x87" && (value == "24" || value == "53" || value == "64")) {
        options.expect_x87 = std::stoi(value);
      } else if (a == "--expect-x87") {
        error = "--expect-x87 takes 24, 53 or 64, not '" + value + "'";
        return false;
      } else if (value == "53" || value == "64") {
        options.x87 = std::stoi(value);
      } else {
        error = "--x87 takes 53 or 64, not '" + value + "'";
        return false;
      }
    } else if (a == "--cases") {
      options.mode = Options::Mode::kCases;
    } else if (a == "--list") {
      options.mode = Options::Mode::kList;
    } else if (a.starts_with("-")) {
      error = "unknown option '" + std::string(a) + "'";
      return false;
    } else {
      options.rest.emplace_back(a);
    }
  }
  return true;
}

int list_exports(const orvcall::Library& library, const orvcall::LibraryTable& table) {
  std::cout << "caller code passed when it is left off: "
            << orvcall::format_single(table.default_code) << '\n';
  int missing = 0;
  for (const orv::ExportEntry& e : table.exports) {
    const std::string name(e.name);
    const bool named = library.by_name(name) != nullptr;
    const bool numbered = library.by_ordinal(e.ordinal, name) != nullptr;
    std::cout << '@' << e.ordinal << ' ' << orvcall::describe(e);
    if (!named || !numbered) {
      std::cout << (named ? "  [ordinal missing]" : "  [name missing]");
      ++missing;
    }
    std::cout << '\n';
  }
  return missing == 0 ? 0 : kExitFailed;
}

}  // namespace

// A refused call looks like any other result; say so when the result is also the refusal
// value, with the code that was passed.
void note_refusal_value(const orvcall::LibraryTable& table, const orv::ExportEntry& entry,
                        const orvcall::Value& value, std::uint32_t code_bits) {
  if (!entry.has_code()) return;
  orvcall::Value refusal;
  orvcall::read_expected(entry, "refused", refusal);
  if (!orvcall::same_bits(value, refusal)) return;
  const float code = std::bit_cast<float>(code_bits);
  const bool own = std::bit_cast<std::uint32_t>(table.default_code) == code_bits;
  std::cerr << "orvcall: note: " << orvcall::format_value(value) << " is also " << entry.name
            << "'s refusal value; the caller code passed was " << orvcall::format_single(code)
            << (own ? ", this build's code" : ", not this build's code ") +
                   (own ? std::string() : orvcall::format_single(table.default_code))
            << '\n';
}

int run(int argc, char** argv) {
  if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage << '\n' << caller_codes();
    return 0;
  }
  Options options;
  std::string error;
  if (!parse_options(argc, argv, options, error)) return usage_error(error);
  if (options.help) {
    std::cout << kUsage << '\n' << caller_codes();
    return 0;
  }
  if (options.rest.empty()) return usage_error("no library given");

  const std::string& path = options.rest[0];
  const orvcall::LibraryTable* table = options.table.empty() ? orvcall::table_for_file(path)
                                                             : orvcall::table_named(options.table);
  if (table == nullptr) {
    return usage_error(options.table.empty()
                           ? "cannot tell which library '" + path +
                                 "' is from its name; say --table ORVSIG32 or --table ORVREC32"
                           : "no export table called '" + options.table + "'");
  }

  orvcall::Library library;
  if (!library.open(path, error)) return usage_error("cannot load '" + path + "': " + error);
  if (const std::string wrong = orvcall::check_library(library, *table); !wrong.empty()) {
    if (options.mode == Options::Mode::kList) list_exports(library, *table);
    return usage_error("'" + path + "' is not " + std::string(table->name) + " (" + wrong +
                       "); nothing was called");
  }
  if (options.x87 != 0 && !orvcall::set_x87_precision(options.x87)) {
    return usage_error("--x87 applies to 32-bit x86 only");
  }
  if (options.expect_x87 != 0 && orvcall::x87_precision() == 0) {
    return usage_error("--expect-x87 applies to 32-bit x86 only");
  }
  if (options.expect_x87 != 0 && orvcall::x87_precision() != options.expect_x87) {
    std::cerr << "orvcall: the x87 precision after loading is " << orvcall::x87_precision()
              << " bits, not " << options.expect_x87 << '\n';
    return kExitFailed;
  }
  orvcall::install_trap_report();
  orvcall::CallerFpState fp_state;
  if (!fp_state.prepare(options.fp, error)) return usage_error(error);

  switch (options.mode) {
    case Options::Mode::kList:
      if (options.rest.size() != 1) return usage_error("--list takes only the library");
      return list_exports(library, *table);
    case Options::Mode::kCases: {
      if (options.rest.size() < 2) return usage_error("--cases needs at least one case file");
      orvcall::CaseTally tally;
      for (std::size_t i = 1; i < options.rest.size(); ++i) {
        orvcall::run_case_file(library, *table, options.rest[i], fp_state, tally, std::cout);
      }
      std::cout << tally.passed << " passed, " << tally.failed << " failed\n";
      if (tally.passed + tally.failed == 0) {
        std::cerr << "orvcall: the case files hold no case\n";
        return kExitFailed;
      }
      return tally.failed == 0 ? 0 : kExitFailed;
    }
    case Options::Mode::kCall:
      break;
  }

  if (options.rest.size() < 2) return usage_error("no export given");
  const std::string& wanted = options.rest[1];
  const int index = orvcall::find_export(*table, wanted);
  if (index < 0) return usage_error("no export '" + wanted + "' in " + std::string(table->name));
  const orv::ExportEntry& entry = table->exports[static_cast<std::size_t>(index)];

  std::vector<std::string_view> args(options.rest.begin() + 2, options.rest.end());
  std::vector<std::uint32_t> slots;
  if (!orvcall::read_arguments(*table, entry, args, slots, error)) return usage_error(error);

  const orvcall::RawFunction fn = wanted.starts_with('@')
                                      ? library.by_ordinal(entry.ordinal, std::string(entry.name))
                                      : library.by_name(std::string(entry.name));
  if (fn == nullptr) {
    return usage_error("'" + path + "' does not export " + wanted);
  }
  const orvcall::CallResult call = orvcall::call_export(*table, index, fn, slots, fp_state);
  std::cout << orvcall::format_value(call.value) << '\n';
  note_refusal_value(*table, entry, call.value, slots.back());
  if (!call.state_change.empty()) {
    std::cerr << "orvcall: " << entry.name << ": " << call.state_change << '\n';
    return kExitFailed;
  }
  return 0;
}

// Results that never reach their reader are no success: the writes and the final flush of
// standard output are checked.
int main(int argc, char** argv) {
  const int status = run(argc, argv);
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "orvcall: cannot write to standard output: " << std::strerror(errno) << '\n';
    return status == 0 ? kExitFailed : status;
  }
  return status;
}
