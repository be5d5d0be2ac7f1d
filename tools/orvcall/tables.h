// The libraries the host program knows: for each, its export table, the default caller
// code of this build, and the table's invokers (orv/invoke.h).
#ifndef ORVCALL_TABLES_H
#define ORVCALL_TABLES_H

#include <span>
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

// Every table this program knows.
std::span<const LibraryTable> library_tables();

// The table whose name the library file's base name carries (case-insensitively), such as
// ORVSIG32.dll or libORVSIG32.so; nullptr when none does.
const LibraryTable* table_for_file(std::string_view path);
const LibraryTable* table_named(std::string_view name);

// The index of the export called NAME, or of the ordinal written "@N"; -1 when none.
int find_export(const LibraryTable& table, std::string_view name_or_ordinal);

}  // namespace orvcall

#endif
