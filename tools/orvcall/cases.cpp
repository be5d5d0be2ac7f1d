#include "cases.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "call.h"

namespace orvcall {
namespace {

std::vector<std::string> split_words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Runs one case; returns an empty string when it passes, else what went wrong.
std::string run_case(const Library& library, const LibraryTable& table,
                     const CallerFpState& state, const std::vector<std::string>& words) {
  std::size_t arrow = 0;
  while (arrow < words.size() && words[arrow] != "->") ++arrow;
  if (words.empty() || arrow == 0 || arrow + 2 != words.size()) {
    return "expected 'EXPORT ARG... -> EXPECTED'";
  }
  const int index = find_export(table, words[0]);
  if (index < 0) return "no export '" + words[0] + "' in " + std::string(table.name);
  const orv::ExportEntry& entry = table.exports[static_cast<std::size_t>(index)];

  std::vector<std::string_view> args(words.begin() + 1, words.begin() + static_cast<long>(arrow));
  std::vector<std::uint32_t> slots;
  std::string error;
  if (!read_arguments(table, entry, args, slots, error)) return error;
  Value expected;
  if (!read_expected(entry, words.back(), expected)) {
    return "expected result '" + words.back() + "' is not a value of " + describe(entry);
  }

  const RawFunction by_name = library.by_name(std::string(entry.name));
  const RawFunction by_ordinal = library.by_ordinal(entry.ordinal, std::string(entry.name));
  if (by_name == nullptr) return std::string(entry.name) + " is not exported by name";
  if (by_ordinal == nullptr) return "ordinal " + std::to_string(entry.ordinal) + " is not exported";
  if (by_name != by_ordinal) {
    return "the name " + std::string(entry.name) + " and ordinal " +
           std::to_string(entry.ordinal) + " bind different functions";
  }
  const CallResult named_call = call_export(table, index, by_name, slots, state);
  const CallResult numbered_call = call_export(table, index, by_ordinal, slots, state);
  if (!named_call.state_change.empty()) return named_call.state_change;
  if (!numbered_call.state_change.empty()) return numbered_call.state_change;
  const Value& named = named_call.value;
  const Value& numbered = numbered_call.value;
  if (!same_bits(named, expected) || !same_bits(numbered, expected)) {
    return "expected " + format_value(expected) + ", got " + format_value(named) +
           " by name and " + format_value(numbered) + " by ordinal";
  }
  return {};
}

}  // namespace

void run_case_file(const Library& library, const LibraryTable& table, const std::string& path,
                   const CallerFpState& state, CaseTally& tally, std::ostream& report) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    report << path << ": cannot open the case file\n";
    ++tally.failed;
    return;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) continue;
    const std::string failure = run_case(library, table, state, words);
    if (failure.empty()) {
      ++tally.passed;
    } else {
      ++tally.failed;
      report << path << ':' << number << ": FAIL " << line << "\n    " << failure << '\n';
    }
  }
}

}  // namespace orvcall
