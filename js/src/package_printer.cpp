// Prints the texts of the JavaScript package that name the exports, from the export table,
// at build time, into the package folder:
//   orv.js           the ES module for pages that load it by its path (an import map): it
//                    fetches orv.wasm from beside itself;
//   orv.embedded.js  the same with the module's bytes inside it, for bundlers and for
//                    browsers through the package's exports: nothing to emit or to find,
//                    and in a worker it is ready before any message can arrive;
//   orv.cjs          Node.js's entry for require(): it reads orv.wasm and compiles it at once;
//   orv.node.mjs     Node.js's entry for import: the functions of orv.cjs, one instance;
//   orv.d.ts, orv.d.cts, load.d.ts, load.d.cts   the TypeScript declarations, for import
//                    and for require, of the package and of 'orv/load'.
// Built for the machine that builds, even in the WebAssembly build.
// usage: package_printer ORV_WASM PACKAGE_FOLDER
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "signal/exports.h"

namespace {

using orv::sig::kExports;

constexpr std::string_view kHeader =
    "// The package orv: ORVSIG32 compiled to WebAssembly. Printed at build time from the\n"
    "// export table of ORVSIG32; not to be edited.\n";

bool offered(const orv::ExportEntry& e) { return e.has_code(); }
bool floating(const orv::ExportEntry& e) { return e.result == orv::ResultKind::kFloating; }

// Argument J's name in the declarations: the export table's (the caller code's is "code").
std::string parameter_name(const orv::ExportEntry& e, std::size_t j) {
  return std::string(e.arg_name(j));
}

// Its place, as the errors name it: p1, p2, ...
std::string place(std::size_t j) { return "p" + std::to_string(j + 1); }

// The names of the offered exports, separated by ", " and wrapped at 90 columns, each line
// after the first starting with INDENT.
std::string name_list(std::string_view indent, std::size_t column) {
  std::string text;
  for (const auto& e : kExports) {
    if (!offered(e)) continue;
    if (column + e.name.size() + 2 > 90) {
      text += "\n";
      text += indent;
      column = indent.size();
    } else if (!text.empty()) {
      text += ' ';
      column += 1;
    }
    text += e.name;
    text += ',';
    column += e.name.size() + 1;
  }
  return text;
}

// The names of the offered exports as JavaScript strings, separated by ", ".
std::string quoted_name_list() {
  std::string text;
  for (const auto& e : kExports) {
    if (!offered(e)) continue;
    text += (text.empty() ? "'" : ", '") + std::string(e.name) + "'";
  }
  return text;
}

void print_url_entry(std::ostream& out, const std::string&) {
  out << kHeader
      << "import { load } from './glue.js';\n\n"
         "// Ready when the import resolves: the module is fetched from beside this file,\n"
         "// compiled and instantiated here.\n"
         "export const {\n  "
      << name_list("  ", 2)
      << "\n} = await load(new URL('./orv.wasm', import.meta.url));\n"
         "export const ready = Promise.resolve();\n";
}

std::string base64(const std::string& bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t k = 0;
  for (; k + 3 <= bytes.size(); k += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[k]) << 16 |
                       static_cast<unsigned char>(bytes[k + 1]) << 8 |
                       static_cast<unsigned char>(bytes[k + 2]);
    for (int shift : {18, 12, 6, 0}) text += kDigits[(v >> shift) & 63];
  }
  if (const std::size_t rest = bytes.size() - k; rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[k]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[k + 1]) << 8;
    text += kDigits[(v >> 18) & 63];
    text += kDigits[(v >> 12) & 63];
    text += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

void print_embedded_entry(std::ostream& out, const std::string& wasm) {
  const std::string names = name_list("  ", 2);
  out << kHeader
      << "import { fromBase64, load, loadSync, notYet } from './glue.js';\n\n"
         "// orv.wasm, in base 64.\n"
         "const WASM = '"
      << base64(wasm)
      << "';\n\n"
         "// Compiled at once, with no await, so that the functions are there when the import\n"
         "// returns, a bundle needs no top-level await, and a worker's own code runs before any\n"
         "// message can arrive. Every current engine does so, on a page's main thread too\n"
         "// (Chromium since 2023 up to 8 MB, before that up to 4 KB). Where one refuses\n"
         "// (a RangeError), the module is compiled asynchronously: the functions throw until\n"
         "// `ready` resolves, and are the module's from then on.\n"
         "const bytes = fromBase64(WASM);\n"
         "let functions;\n"
         "let compiling;\n"
         "try {\n"
         "  functions = loadSync(bytes, 'orv.embedded.js');\n"
         "} catch (error) {\n"
         "  if (!(error instanceof RangeError)) throw error;\n"
         "  compiling = load(bytes);\n"
         "}\n"
         "export let {\n  "
      << names
      << "\n} = functions ?? notYet([" << quoted_name_list() << "]);\n"
         "export const ready = compiling === undefined ? Promise.resolve() : compiling.then((f) => {\n"
         "  ({\n    "
      << name_list("    ", 4)
      << "\n  } = f);\n});\n";
}

void print_cjs_entry(std::ostream& out, const std::string&) {
  out << kHeader
      << "'use strict';\n"
         "const { readFileSync } = require('node:fs');\n"
         "const { join } = require('node:path');\n"
         "const { loadSync } = require('./glue.cjs');\n\n"
         "// Read and compiled at once: Node.js compiles a module of any size synchronously.\n"
         "const file = join(__dirname, 'orv.wasm');\n"
         "let bytes;\n"
         "try {\n"
         "  bytes = readFileSync(file);\n"
         "} catch (error) {\n"
         "  throw new Error(`orv: cannot read ${file}, the package's module (${error.code ?? "
         "error.message}): install the package again (npm install orv), or, where orv.wasm was "
         "moved, give its bytes to loadSync() of 'orv/load'`, { cause: error });\n"
         "}\n"
         "module.exports = { ...loadSync(bytes, file), ready: Promise.resolve() };\n";
}

void print_node_entry(std::ostream& out, const std::string&) {
  out << kHeader
      << "import orv from './orv.cjs';\n\n"
         "// The functions of orv.cjs: import and require() give the same ones.\n"
         "export const {\n  "
      << name_list("  ", 2) << " ready,\n} = orv;\n";
}

// The declarations, the same for import and for require().
void print_dts(std::ostream& out, const std::string&) {
  out << kHeader
      << "\n"
         "/** Numbers, one for each element: a plain array or a typed array (not BigInt64Array"
         "\n * or BigUint64Array). */\n"
         "export type Numbers =\n"
         "  | readonly number[] | Float32Array | Float64Array | Int8Array | Uint8Array\n"
         "  | Uint8ClampedArray | Int16Array | Uint16Array | Int32Array | Uint32Array;\n"
         "/** An argument of an array call: an array, or one number for every element. */\n"
         "export type Arg = number | Numbers;\n"
         "/** Does the tuple A hold an argument that is surely an array? */\n"
         "type HasArray<A extends readonly unknown[]> = A extends readonly [infer H, ...infer T]\n"
         "  ? ([H] extends [Numbers] ? true : HasArray<T>) : false;\n"
         "/** What a call with arguments A gives: a number when all are numbers, R (the result\n"
         " * array) when one is an array, and either when that is not known. */\n"
         "export type Result<A extends readonly Arg[], R> =\n"
         "  [A[number]] extends [number] ? number : HasArray<A> extends true ? R : number | R;\n"
         "/** Resolves once the functions can be called: at once wherever the module compiles\n"
         " * synchronously, as in every current engine. */\n"
         "export const ready: Promise<void>;\n";
  for (const auto& e : kExports) {
    if (!offered(e)) continue;
    const std::string result = floating(e) ? "Float64Array" : "Int32Array";
    // The summary first, which hover shows; then the row; then each argument's role.
    std::string doc = "\n/**\n * " + std::string(e.summary) + "\n *\n * " +
                      std::string(e.name) + " (" + std::string(e.family) + "), ordinal " +
                      std::to_string(e.ordinal) + ": (";
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      doc += (j ? ", " : "") + std::string(orv::slot_name(e.args[j]));
    }
    doc += std::string(") -> ") + (floating(e) ? "floating" : "integer") +
           ", refused: " + std::to_string(static_cast<long long>(e.refusal)) + ".\n";
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      const std::string slot = e.args[j] == orv::kArgCode
                                   ? ""
                                   : "(" + place(j) + ", " +
                                         std::string(orv::slot_name(e.args[j])) + ") ";
      doc += " * @param " + parameter_name(e, j) + " " + slot + std::string(e.arg_role(j)) + "\n";
    }
    const std::string returns =
        " * @returns a number for numbers; for arrays, " +
        std::string(floating(e) ? "a Float64Array" : "an Int32Array") +
        " of their length (or OUT, filled in)\n */\n";
    std::string params;     // "p1: T1, p2: T2, ..."
    std::string generics;   // "T1 extends Arg, ..."
    std::string tuple;      // "[T1, T2, ...]"
    std::string plain;      // "p1: Arg, ..."
    std::string numbers;    // "p1: number, ..."
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      const std::string p = parameter_name(e, j);
      const std::string t = "T" + std::to_string(j + 1);
      const std::string sep = j ? ", " : "";
      params += sep + p + ": " + t;
      generics += sep + t + " extends Arg";
      tuple += sep + t;
      plain += sep + p + ": Arg";
      numbers += sep + p + ": number";
    }
    out << doc << returns << "export function " << e.name << '(' << numbers << "): number;\n"
        << doc << returns << "export function " << e.name << '<' << generics << ">(" << params
        << "): Result<[" << tuple << "], " << result << "<ArrayBuffer>>;\n"
        << doc << " * @param out the array that receives the results, one for each element\n"
        << returns << "export function " << e.name << "<Out extends " << result << ">(" << plain
        << ", out: Out): Out;\n";
  }
}

// The declarations of 'orv/load', importing the package's from MAIN.
void print_load_dts(std::ostream& out, std::string_view main) {
  out << kHeader
      << "\nimport type * as orv from '" << main
      << "';\n\n"
         "/** The package's functions, by name. */\n"
         "export type Orv = Pick<typeof orv,\n  "
      << [] {
           std::string names;
           for (const auto& e : kExports) {
             if (!offered(e)) continue;
             names += (names.empty() ? "'" : " | '") + std::string(e.name) + "'";
           }
           return names;
         }()
      << ">;\n\n"
         "/** The module orv.wasm, from where a setup put it: its URL (or the URL's text), a fetch\n"
         " * Response or a promise of one, its bytes, or a WebAssembly.Module. */\n"
         "export type Source = string | URL | Response | PromiseLike<Response> | ArrayBuffer\n"
         "  | ArrayBufferView | WebAssembly.Module;\n\n"
         "/** Fetches (where given a URL), compiles and instantiates orv.wasm; the package's\n"
         " * functions. */\n"
         "export function load(source: Source): Promise<Orv>;\n\n"
         "/** Compiles and instantiates orv.wasm from its bytes at once (a page's main thread\n"
         " * may refuse this for a module as large; a worker or Node.js never does). */\n"
         "export function loadSync(source: ArrayBuffer | ArrayBufferView | WebAssembly.Module): Orv;\n";
}

bool write(const std::string& path, void (*print)(std::ostream&, const std::string&),
           const std::string& wasm) {
  std::ofstream out(path, std::ios::binary);
  print(out, wasm);
  out.close();
  if (!out) {
    std::fprintf(stderr, "package_printer: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: package_printer ORV_WASM PACKAGE_FOLDER\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string wasm{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in || wasm.size() < 8 || wasm.compare(0, 4, std::string_view("\0asm", 4)) != 0) {
    std::fprintf(stderr, "package_printer: %s is not a WebAssembly module\n", argv[1]);
    return 1;
  }
  const std::string dir = std::string(argv[2]) + "/";
  bool ok = true;
  ok = write(dir + "orv.js", print_url_entry, wasm) && ok;
  ok = write(dir + "orv.embedded.js", print_embedded_entry, wasm) && ok;
  ok = write(dir + "orv.cjs", print_cjs_entry, wasm) && ok;
  ok = write(dir + "orv.node.mjs", print_node_entry, wasm) && ok;
  ok = write(dir + "orv.d.ts", print_dts, wasm) && ok;
  ok = write(dir + "orv.d.cts", print_dts, wasm) && ok;
  ok = write(dir + "load.d.ts", [](std::ostream& out, const std::string&) {
    print_load_dts(out, "./orv.js");
  }, wasm) && ok;
  ok = write(dir + "load.d.cts", [](std::ostream& out, const std::string&) {
    print_load_dts(out, "./orv.cjs");
  }, wasm) && ok;
  return ok ? 0 : 1;
}
