// The libraries the host program knows: for each, its export table, the default caller
// code of this build, and the table's invokers (orv/invoke.h).
#ifndef ORVCALL_TABLES_H
#define ORVCALL_TABLES_H

#include <span>
#include <string>
#include <string_view>

#include "library.h"
#include "orv/export_entry.h"
#include "orv/invoke.h"

namespace orvcall {

using orv::Invoker;
using orv::Value;

struct LibraryTable {
  std::string_view name;  // ORVSIG32, ORVREC32
  std::span<const orv::ExportEntry> exports;
  std::span<const Invoker> invokers;  // parallel to exports
  float default_code;
};

// The table whose name the library file's base name carries (case-insensitively), such as
// ORVSIG32.dll or libORVSIG32.so; nullptr when none does.
const LibraryTable* table_for_file(std::string_view path);
const LibraryTable* table_named(std::string_view name);

// The index of the export called NAME (in any case), or of the ordinal written "@N"; -1
// when none.
int find_export(const LibraryTable& table, std::string_view name_or_ordinal);

// Is LIBRARY the one TABLE describes? Every export of the table must be there by name, and
// its ordinal must bind the same function. Empty when it is; otherwise what is wrong (the
// first few problems). Calling a library that is not, through the table's types, would jump
// into whatever sits at an ordinal.
std::string check_library(const Library& library, const LibraryTable& table);

}  // namespace orvcall

#endif
