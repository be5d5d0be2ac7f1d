/*
 * Finds the table for a library file or a name, finds a row in it, and checks a loaded library
 * against it. The tables are constants that last as long as the program, so the pointers returned
 * need no freeing. Text asked for is upper-cased before it is compared, so a table or export name
 * stored with a lower-case letter would never match.
 */
#include "tables.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "orv/invoke.h"
#include "orvrec32_settings.h"
#include "orvsig32_settings.h"
#include "recover/exports.h"
#include "signal/exports.h"

namespace orvcall {
namespace {

constexpr auto kSignalInvokers = orv::invokers_for<orv::sig::kExports>();
constexpr auto kRecoverInvokers = orv::invokers_for<orv::rec::kExports>();

// The order matters for a file name that holds both names: table_for_file returns the first match.
const LibraryTable kTables[] = {
    {"ORVSIG32", orv::sig::kExports, kSignalInvokers, orv::sig::kCallerCode},
    {"ORVREC32", orv::rec::kExports, kRecoverInvokers, orv::rec::kCallerCode},
};

std::string upper(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values other than EOF, hence the unsigned char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

const LibraryTable* table_for_file(std::string_view path) {
  // Only the part after the last slash or backslash counts, so a folder cannot pick the table:
  // "orvsig32/libORVREC32.so" gives ORVREC32.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string base = upper(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (const LibraryTable& t : kTables) {
    if (base.find(t.name) != std::string::npos) return &t;
  }
  return nullptr;
}

const LibraryTable* table_named(std::string_view name) {
  const std::string wanted = upper(name);
  for (const LibraryTable& t : kTables) {
    if (t.name == wanted) return &t;
  }
  return nullptr;
}

int find_export(const LibraryTable& table, std::string_view name_or_ordinal) {
  if (name_or_ordinal.starts_with('@')) {
    int ordinal = 0;
    const char* first = name_or_ordinal.data() + 1;
    const char* last = name_or_ordinal.data() + name_or_ordinal.size();
    const auto [end, ec] = std::from_chars(first, last, ordinal);
    // A bare "@" or trailing text, as in "@12x", is not an ordinal.
    if (ec != std::errc{} || end != last || first == last) return -1;
    for (std::size_t i = 0; i < table.exports.size(); ++i) {
      if (table.exports[i].ordinal == ordinal) return static_cast<int>(i);
    }
    return -1;
  }
  const std::string wanted = upper(name_or_ordinal);  // names are read in any case
  for (std::size_t i = 0; i < table.exports.size(); ++i) {
    if (table.exports[i].name == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::string check_library(const Library& library, const LibraryTable& table) {
  std::string problems;
  int count = 0;
  for (const orv::ExportEntry& e : table.exports) {
    const std::string name(e.name);
    const RawFunction named = library.by_name(name);
    const RawFunction numbered = library.by_ordinal(e.ordinal, name);
    std::string problem;
    if (named == nullptr) {
      problem = "no export " + name;
    } else if (numbered != named) {
      // A missing ordinal ends here too, since nullptr differs from the function found by name.
      problem = "ordinal " + std::to_string(e.ordinal) + " is not " + name;
    } else {
      continue;
    }
    // Every problem is counted but only three are spelled out: five give three and " and 2 more".
    if (++count <= 3) problems += (problems.empty() ? "" : ", ") + problem;
  }
  if (count > 3) problems += " and " + std::to_string(count - 3) + " more";
  return problems;
}

}  // namespace orvcall
