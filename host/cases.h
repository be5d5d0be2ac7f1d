// Case files: one call a line, run against a loaded library.
//
//   # comment
//   EXPORT ARG... -> EXPECTED
//
// Arguments as for a single call (the caller code may be left off, or written "code",
// "code+ulp", "code-ulp" or as a number); EXPECTED is a number of the export's result type
// or "refused" for its refusal value. Each case binds its export both by name and by
// ordinal; it passes when both bind to the same function and both calls give exactly the
// expected bits.
#ifndef ORVCALL_CASES_H
#define ORVCALL_CASES_H

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "fp_state.h"
#include "library.h"
#include "tables.h"

namespace orvcall {

// A line of a case file that holds a case.
struct CaseLine {
  int number = 0;    // from 1
  std::string text;  // without its comment and its line end
};

// Every line of the case file at PATH that holds a case, in order; false when the file
// cannot be opened or read, with WHY (if given) set to the reason: "it is a folder", or
// the system's ("No such file or directory").
bool read_case_lines(const std::string& path, std::vector<CaseLine>& lines,
                     std::string* why = nullptr);

// The case of one line: the export's index in its table, one 32-bit word per argument
// slot, and the expected result.
struct Case {
  int index = -1;
  std::vector<std::uint32_t> slots;
  Value expected;
};

// Reads the case written in TEXT; when it is not 'EXPORT ARG... -> EXPECTED' with values
// of the export's own types, returns false and sets ERROR.
bool read_case(const LibraryTable& table, const std::string& text, Case& out, std::string& error);

struct CaseTally {
  int passed = 0;
  int failed = 0;
};

// Runs every case of the file at PATH, each call in the floating-point state STATE gives;
// a line that cannot be read counts as failed, and so does a call that changes that state,
// and a file that cannot be read. A failing line is shown cut to a few hundred characters.
void run_case_file(const Library& library, const LibraryTable& table, const std::string& path,
                   const CallerFpState& state, CaseTally& tally, std::ostream& report);

}  // namespace orvcall

#endif
