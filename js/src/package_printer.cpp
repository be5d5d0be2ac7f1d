// Prints the two texts of the JavaScript package that name the exports, from the export
// table, at build time: orv.js, the ES module whose named exports are the functions that
// glue.js makes from the WebAssembly module, and orv.d.ts, their TypeScript declarations.
// Built for the machine that builds, even in the WebAssembly build.
// usage: package_printer ORV_JS ORV_D_TS
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "signal/exports.h"

namespace {

using orv::sig::kExports;

constexpr std::string_view kHeader =
    "// The package orv: ORVSIG32 compiled to WebAssembly. Printed at build time from the\n"
    "// export table of ORVSIG32; not to be edited.\n";

std::string slot_kind(char slot) {
  switch (slot) {
    case orv::kArgSingle: return "single";
    case orv::kArgInteger: return "integer";
    case orv::kArgUnread: return "unread";
    default: return "code";
  }
}

std::string parameter_name(const orv::ExportEntry& e, std::size_t j) {
  return e.args[j] == orv::kArgCode ? "code" : "p" + std::to_string(j + 1);
}

void print_js(std::ostream& out) {
  out << kHeader
      << "import { bind, instantiate } from './glue.js';\n\n"
         "// Ready when the import resolves: the module is compiled and instantiated here.\n"
         "export const {";
  std::size_t column = 14;  // after "export const {"
  for (const auto& e : kExports) {
    if (!e.has_code()) continue;
    if (column + e.name.size() + 2 > 90) {
      out << "\n ";
      column = 1;
    }
    out << ' ' << e.name << ',';
    column += e.name.size() + 2;
  }
  out << "\n} = bind(await instantiate());\n";
}

void print_dts(std::ostream& out) {
  out << kHeader
      << "\n"
         "/** Numbers, one for each element: a plain array or a typed array (not BigInt64Array"
         "\n * or BigUint64Array). */\n"
         "export type Numbers =\n"
         "  | readonly number[] | Float32Array | Float64Array | Int8Array | Uint8Array\n"
         "  | Uint8ClampedArray | Int16Array | Uint16Array | Int32Array | Uint32Array;\n"
         "/** An argument of an array call: an array, or one number for every element. */\n"
         "export type Arg = number | Numbers;\n";
  for (const auto& e : kExports) {
    if (!e.has_code()) continue;
    const bool floating = e.result == orv::ResultKind::kFloating;
    out << "\n/**\n * " << e.name << ", ordinal " << e.ordinal << ": (";
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      out << (j ? ", " : "") << slot_kind(e.args[j]);
    }
    out << ") -> " << (floating ? "floating" : "integer")
        << ", refused: " << static_cast<long long>(e.refusal) << ".\n"
        << " * Numbers give a number; any array gives "
        << (floating ? "a Float64Array" : "an Int32Array")
        << " of its length,\n * from one call into WebAssembly.\n */\n";
    for (const char* type : {"number", "Arg"}) {
      const std::string_view t = type;
      out << "export function " << e.name << '(';
      for (std::size_t j = 0; j < e.args.size(); ++j) {
        out << (j ? ", " : "") << parameter_name(e, j) << ": " << t;
      }
      out << "): "
          << (t == "number" ? "number"
              : floating    ? "Float64Array"
                            : "Int32Array")
          << ";\n";
    }
  }
}

bool write(const char* path, void (*print)(std::ostream&)) {
  std::ofstream out(path, std::ios::binary);
  print(out);
  out.close();
  if (!out) {
    std::fprintf(stderr, "package_printer: cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: package_printer ORV_JS ORV_D_TS\n");
    return 2;
  }
  return write(argv[1], print_js) && write(argv[2], print_dts) ? 0 : 1;
}
