/*
 * Reads files of test cases, one per line as an export, its arguments, "->" and the expected
 * result, and runs them against a loaded library. run_case_file collects the lines with
 * read_case_lines, then hands each to run_case, which parses it with read_case, finds the function
 * by name and by ordinal, and calls it through both. An empty string means a pass all the way up;
 * other text is the reason that goes into the report. Passes and failures add to the caller's
 * tally, so several files can share one.
 */
#include "cases.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "call.h"
#include "file_kind.h"

namespace orvcall {
namespace {

// TEXT as it goes into a report: at most kShown characters, so that a malformed line of a
// megabyte does not come back whole.
constexpr std::size_t kShown = 200;
// A line of 1000000 characters comes back as its first 200 and "... (1000000 characters)".
std::string shown(const std::string& text) {
  if (text.size() <= kShown) return text;
  return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " characters)";
}

std::vector<std::string> split_words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Runs one case; returns an empty string when it passes, else what went wrong.
std::string run_case(const Library& library, const LibraryTable& table, const CallerFpState& state,
                     const std::string& text) {
  Case c;
  std::string error;
  if (!read_case(table, text, c, error)) return error;
  const orv::ExportEntry& entry = table.exports[static_cast<std::size_t>(c.index)];
  const RawFunction by_name = library.by_name(std::string(entry.name));
  // Where the platform has no ordinals this looks the name up again, so the comparison below can
  // only fail on Windows.
  const RawFunction by_ordinal = library.by_ordinal(entry.ordinal, std::string(entry.name));
  if (by_name == nullptr) return std::string(entry.name) + " is not exported by name";
  if (by_ordinal == nullptr) return "ordinal " + std::to_string(entry.ordinal) + " is not exported";
  if (by_name != by_ordinal) {
    return "the name " + std::string(entry.name) + " and ordinal " + std::to_string(entry.ordinal) +
           " bind different functions";
  }
  // Both pointers are equal by now, so one function runs twice on the same slots. The second call
  // catches a result that depends on an earlier call.
  const CallResult named_call = call_export(table, c.index, by_name, c.slots, state);
  const CallResult numbered_call = call_export(table, c.index, by_ordinal, c.slots, state);
  // A changed floating-point state is reported ahead of a wrong value, so a case with both faults
  // shows only the state.
  if (!named_call.state_change.empty()) return named_call.state_change;
  if (!numbered_call.state_change.empty()) return numbered_call.state_change;
  const Value& named = named_call.value;
  const Value& numbered = numbered_call.value;
  if (!same_bits(named, c.expected) || !same_bits(numbered, c.expected)) {
    return "expected " + format_value(c.expected) + ", got " + format_value(named) +
           " by name and " + format_value(numbered) + " by ordinal";
  }
  return {};
}

}  // namespace

bool read_case(const LibraryTable& table, const std::string& text, Case& out, std::string& error) {
  const std::vector<std::string> words = split_words(text);
  std::size_t arrow = 0;
  while (arrow < words.size() && words[arrow] != "->") ++arrow;
  // Exactly one word must follow the first arrow. "f 1 2 -> 3" has 5 words with the arrow at 3,
  // and 3 + 2 is 5. Without an arrow the index equals the word count and the sum cannot match; an
  // arrow at 0 means no export was named.
  if (words.empty() || arrow == 0 || arrow + 2 != words.size()) {
    error = "expected 'EXPORT ARG... -> EXPECTED'";
    return false;
  }
  out.index = find_export(table, words[0]);
  if (out.index < 0) {
    error = "no export '" + words[0] + "' in " + std::string(table.name);
    return false;
  }
  const orv::ExportEntry& entry = table.exports[static_cast<std::size_t>(out.index)];
  // These views point into words, which has to outlive them and stay unchanged until the arguments
  // are read.
  std::vector<std::string_view> args(words.begin() + 1, words.begin() + static_cast<long>(arrow));
  if (!read_arguments(table, entry, args, out.slots, error)) return false;
  if (!read_expected(entry, words.back(), out.expected)) {
    error = "expected result '" + words.back() + "' is not a value of " + describe(entry);
    return false;
  }
  return true;
}

// Appends to lines without clearing it, and a read that fails midway leaves the lines already
// gathered there. The reason is optional: why may be null.
bool read_case_lines(const std::string& path, std::vector<CaseLine>& lines, std::string* why) {
  std::string problem = not_a_regular_file(path);  // not opened: a FIFO would block
  // Cleared so that an error left by earlier work is not given as the reason this open failed.
  errno = 0;
  std::ifstream in;
  if (problem.empty()) in.open(path, std::ios::binary);
  if (problem.empty() && !in) problem = errno != 0 ? std::strerror(errno) : "it cannot be opened";
  if (!problem.empty()) {
    if (why != nullptr) *why = problem;
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank and comment lines are skipped, so a reported number matches the line in
    // the file.
    ++number;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    // On a line of blanks alone the search gives npos, and npos + 1 wraps to 0, which erases the
    // whole line.
    line.erase(line.find_last_not_of(" \t\r") + 1);  // trailing blanks and a CR
    if (split_words(line).empty()) continue;
    lines.push_back({number, line});
  }
  // The loop also ends at a normal end of file; only bad() tells a real read error from that.
  if (in.bad()) {
    if (why != nullptr) *why = "reading it failed";
    return false;
  }
  return true;
}

void run_case_file(const Library& library, const LibraryTable& table, const std::string& path,
                   const CallerFpState& state, CaseTally& tally, std::ostream& report) {
  std::vector<CaseLine> lines;
  std::string why;
  if (!read_case_lines(path, lines, &why)) {
    report << path << ": cannot read the case file: " << why << '\n';
    // An unreadable file counts as one failure, so it cannot pass for a file without cases.
    ++tally.failed;
    return;
  }
  for (const CaseLine& line : lines) {
    const std::string failure = run_case(library, table, state, line.text);
    if (failure.empty()) {
      ++tally.passed;
    } else {
      ++tally.failed;
      report << path << ':' << line.number << ": FAIL " << shown(line.text) << "\n    "
             << shown(failure) << '\n';
    }
  }
}

}  // namespace orvcall
