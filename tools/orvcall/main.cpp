// orvcall: calls the exports of ORVSIG32 and ORVREC32 the way a host application does.
#include <algorithm>
#include <bit>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "call.h"
#include "cases.h"
#include "command_line.h"
#include "fp_state.h"
#include "library.h"
#include "numbers.h"
#include "recover/decode.h"
#include "tables.h"
#include "trap_report.h"

namespace {

constexpr int kExitFailed = 1;  // a case or a call gave the wrong answer
constexpr int kExitUsage = 2;   // bad command line, input or library

// Returns the exit status along with printing the message, so a caller can end with "return
// usage_error(...)" and the status reaches main.
int usage_error(const std::string& message) {
  std::cerr << "orvcall: " << message << "\n(orvcall --help shows the usage)\n";
  return kExitUsage;
}

// Filled in by the handlers of option_table while the command line is read. In x87 and expect_x87
// a 0 means the option was not given; the accepted precisions are never 0, so the two cannot be
// confused.
struct Options {
  std::string table;
  int x87 = 0;
  int expect_x87 = 0;
  bool help = false;
  bool version = false;
  orvcall::FpRequest fp;
  enum class Mode { kCall, kCases, kList } mode = Mode::kCall;
  std::vector<std::string> words;  // LIBRARY and what follows it
};

// VALUE as one of the precisions CHOICES ("24|53|64") of OPTION, in BITS.
bool read_precision(std::string_view option, std::string_view choices, std::string_view value,
                    int& bits, std::string& error) {
  // Collects the choices already compared, for the error message, so the message cannot drift from
  // what is accepted.
  std::string listed;
  // Each pass takes the text up to the next bar, or up to the end when find returns npos. For
  // "53|64" the passes start at 0 and 3; the last sets at to 6, past the size of 5, which ends the
  // loop.
  for (std::size_t at = 0; at <= choices.size();) {
    const std::size_t bar = std::min(choices.find('|', at), choices.size());
    const std::string_view choice = choices.substr(at, bar - at);
    if (value == choice) {
      // stoi cannot throw here: value has just matched one of the literal digit strings passed in
      // by option_table.
      bits = std::stoi(std::string(choice));
      return true;
    }
    // The last choice is the one whose bar is the end of the text, and it gets " or ": "24|53|64"
    // is listed as "24, 53 or 64".
    if (!listed.empty()) listed += bar == choices.size() ? " or " : ", ";
    listed += choice;
    at = bar + 1;
  }
  error = std::string(option) + " takes " + listed + ", not '" + std::string(value) + "'";
  return false;
}

// The handlers in the returned table keep references to o, so o must outlive the table and stay at
// the same address. The handlers return false to refuse a value, after setting error.
std::vector<orv::tools::Option> option_table(Options& o) {
  using orv::tools::flag;
  // Builds a handler for an option that takes no value. m is captured by copy because it is gone
  // once this lambda returns, while o refers to the caller's Options.
  auto mode = [&o](Options::Mode m) {
    return [&o, m](std::string_view, std::string&) {
      o.mode = m;
      return true;
    };
  };
  return {
      {"--cases", "", "", mode(Options::Mode::kCases)},
      {"--list", "", "", mode(Options::Mode::kList)},
      orv::tools::text("--table", "ORVSIG32|ORVREC32", o.table),
      {"--rounding", "", "nearest|down|up|toward-zero",
       [&o](std::string_view v, std::string& error) {
         if (orvcall::parse_rounding(v, o.fp.rounding)) return true;
         error = "--rounding takes nearest, down, up or toward-zero, not '" + std::string(v) + "'";
         return false;
       }},
      flag("--flush-to-zero", o.fp.flush_to_zero),
      flag("--denormals-are-zero", o.fp.denormals_are_zero),
      {"--trap", "", "LIST",
       [&o](std::string_view v, std::string& error) {
         return orvcall::parse_traps(v, o.fp.traps, error);
       }},
      {"--x87", "", "53|64",
       [&o](std::string_view v, std::string& error) {
         return read_precision("--x87", "53|64", v, o.x87, error);
       }},
      {"--expect-x87", "", "24|53|64",
       [&o](std::string_view v, std::string& error) {
         return read_precision("--expect-x87", "24|53|64", v, o.expect_x87, error);
       }},
      flag("--help", o.help, "-h"),
      flag("--version", o.version),
  };
}

// Both table_named results are dereferenced unchecked, so library_tables must keep entries with
// exactly these two names.
void print_usage(const std::vector<orv::tools::Option>& table) {
  std::cout << "usage: orvcall [OPTION...] LIBRARY EXPORT [ARG...]   call one export\n"
               "       orvcall [OPTION...] --cases LIBRARY FILE...   run case files\n"
               "       orvcall [OPTION...] --list LIBRARY            print the export table\n"
            << orv::tools::option_list(table)
            << "The arguments, the case files, the options and the exit status: docs/cases.md\n"
               "(in the source tree and in an installation).\n"
               "this build's caller codes: ORVSIG32 "
            << orvcall::format_single(orvcall::table_named("ORVSIG32")->default_code)
            << ", ORVREC32 "
            << orvcall::format_single(orvcall::table_named("ORVREC32")->default_code)
            << " (passed when the code is left off)\n";
}

// Looks up every export by name and by ordinal without calling it. The result is an exit status: 0
// when both lookups succeed for the whole table, kExitFailed otherwise.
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
      // An entry that lacks both is marked with the missing name alone, and counts once.
      std::cout << (named ? "  [ordinal missing]" : "  [name missing]");
      ++missing;
    }
    std::cout << '\n';
  }
  return missing == 0 ? 0 : kExitFailed;
}

// A refused call looks like any other result. When the result is also the refusal value,
// say what orvcall knows: the code it passed, and that its own default is the code of its
// own build, which the library's need not be. A recovery export returns 0 for a line
// outside 1 to 8 whatever the code.
void note_refusal_value(const orvcall::LibraryTable& table, const orv::ExportEntry& entry,
                        const orvcall::Value& value, const std::vector<std::uint32_t>& slots) {
  // The comparison is on bits, so a NaN refusal value can match, which == would never allow. An
  // export without a caller code has nothing to refuse and gets no note.
  if (!entry.has_code() || !orvcall::same_bits(value, orvcall::refusal_value(entry))) return;
  if (table.name == "ORVREC32") {
    // For a recovery export the first slot holds the line number as raw bits. The cast restores
    // the sign: 0xffffffff is line -1, and is reported as outside the range instead of as a
    // refused code.
    const auto line = static_cast<std::int32_t>(slots.front());
    if (line < 1 || line > orv::rec::kLineCount) {
      std::cerr << "orvcall: note: line " << line << " is outside 1 to " << orv::rec::kLineCount
                << ", and " << entry.name
                << " returns 0 for such a line whatever the caller code\n";
      return;
    }
  }
  // The caller code is the last slot, stored as the bits of a single; 0x3f800000, for example,
  // prints as 1.
  const std::string code = orvcall::format_single(std::bit_cast<float>(slots.back()));
  // The codes are compared as text below. format_single gives distinct values distinct text and
  // shows a NaN by its bits, so equal text means the default was passed.
  const std::string own = orvcall::format_single(table.default_code);
  std::cerr << "orvcall: note: " << orvcall::format_value(value) << " is also " << entry.name
            << "'s refusal value: the library may have refused the caller code passed, " << code
            << (code == own ? ", orvcall's default (the code of orvcall's build; the library's "
                              "may differ)"
                            : " (orvcall's default, " + own +
                                  ", is the code of orvcall's build; the library's may differ)")
            << '\n';
}

// The order of the steps matters: the library is loaded and checked against its table before
// anything in it is called, the x87 precision is set and tested after loading, and the trap report
// and floating-point state are in place before the first call. Each failure returns at once with
// its exit status.
int run(int argc, char** argv) {
  Options options;
  // Declared after options because its handlers write into that object.
  const std::vector<orv::tools::Option> table_of_options = option_table(options);
  std::string error;
  if (!orv::tools::read_command_line(argc, argv, table_of_options, true, options.words, error)) {
    return usage_error(error);
  }
  // Help and version are answered before the library is asked for, so they work with no other
  // words on the command line.
  if (options.help) {
    print_usage(table_of_options);
    return 0;
  }
  if (options.version) {
    orv::tools::print_version("orvcall");
    return 0;
  }
  if (options.words.empty()) return usage_error("no library given");

  const std::string& path = options.words[0];
  // An explicit --table wins over the file name, which lets a renamed library be used.
  const orvcall::LibraryTable* table =
      options.table.empty() ? orvcall::table_for_file(path) : orvcall::table_named(options.table);
  if (table == nullptr) {
    return usage_error(options.table.empty()
                           ? "cannot tell which library '" + path +
                                 "' is from its name; say --table ORVSIG32 or --table ORVREC32"
                           : "no export table called '" + options.table + "'");
  }

  orvcall::Library library;
  if (!library.open(path, error)) return usage_error("cannot load '" + path + "': " + error);
  // A library that does not match its table would be called with the wrong arguments, so this
  // stops in every mode. In list mode the table is printed first, to show which exports are
  // absent, but the status is still kExitUsage.
  if (const std::string wrong = orvcall::check_library(library, *table); !wrong.empty()) {
    if (options.mode == Options::Mode::kList) list_exports(library, *table);
    return usage_error("'" + path + "' is not " + std::string(table->name) + " (" + wrong +
                       "); nothing was called");
  }
  // Must follow the load, because a library may set the precision itself while loading and would
  // undo an earlier setting.
  if (options.x87 != 0 && !orvcall::set_x87_precision(options.x87)) {
    return usage_error("--x87 applies to 32-bit x86 only");
  }
  if (options.expect_x87 != 0) {
    // When --x87 is given as well, this reads the precision that option has just set, not the one
    // the library left.
    const int now = orvcall::x87_precision();
    if (now == 0) return usage_error("--expect-x87 applies to 32-bit x86 only");
    if (now != options.expect_x87) {
      std::cerr << "orvcall: the x87 precision after loading is " << now << " bits, not "
                << options.expect_x87 << '\n';
      return kExitFailed;
    }
  }
  orvcall::install_trap_report();
  // One state object serves the whole run; the same fp_state goes to the case files and to the
  // single call.
  orvcall::CallerFpState fp_state;
  if (!fp_state.prepare(options.fp, error)) return usage_error(error);

  switch (options.mode) {
    case Options::Mode::kList:
      if (options.words.size() != 1) return usage_error("--list takes only the library");
      return list_exports(library, *table);
    case Options::Mode::kCases: {
      if (options.words.size() < 2) return usage_error("--cases needs at least one case file");
      // One tally covers all the files, so a failure in an early file still decides the exit
      // status after later files pass.
      orvcall::CaseTally tally;
      for (std::size_t i = 1; i < options.words.size(); ++i) {
        orvcall::run_case_file(library, *table, options.words[i], fp_state, tally, std::cout);
      }
      std::cout << tally.passed << " passed, " << tally.failed << " failed\n";
      // A run that tested nothing counts as a failure; otherwise an empty case file would look
      // like success.
      if (tally.passed + tally.failed == 0) {
        std::cerr << "orvcall: the case files hold no case\n";
        return kExitFailed;
      }
      return tally.failed == 0 ? 0 : kExitFailed;
    }
    case Options::Mode::kCall: break;
  }

  if (options.words.size() < 2) return usage_error("no export given");
  const std::string& wanted = options.words[1];
  const int index = orvcall::find_export(*table, wanted);
  if (index < 0) return usage_error("no export '" + wanted + "' in " + std::string(table->name));
  const orv::ExportEntry& entry = table->exports[static_cast<std::size_t>(index)];

  // The views point into options.words, which must not change while args is in use.
  std::vector<std::string_view> args(options.words.begin() + 2, options.words.end());
  std::vector<std::uint32_t> slots;
  if (!orvcall::read_arguments(*table, entry, args, slots, error)) return usage_error(error);

  // The lookup follows the form the user wrote: "@N" goes through the ordinal and a name through
  // the name, so either route into the library can be tried. The index into the table is the same
  // for both.
  const orvcall::RawFunction fn = wanted.starts_with('@')
                                      ? library.by_ordinal(entry.ordinal, std::string(entry.name))
                                      : library.by_name(std::string(entry.name));
  if (fn == nullptr) {
    return usage_error("'" + path + "' does not export " + wanted);
  }
  const orvcall::CallResult call = orvcall::call_export(*table, index, fn, slots, fp_state);
  // The value goes to standard output and the notes to standard error, so a script can capture the
  // value alone.
  std::cout << orvcall::format_value(call.value) << '\n';
  note_refusal_value(*table, entry, call.value, slots);
  // A call that changed the caller's state fails even if its value is right; the value has already
  // been printed by then.
  if (!call.state_change.empty()) {
    std::cerr << "orvcall: " << entry.name << ": " << call.state_change << '\n';
    return kExitFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // run returns before checked_output is entered, so whatever it printed has gone to the streams
  // by that time.
  return orv::tools::checked_output("orvcall", run(argc, argv), kExitFailed);
}
