// The declarations of a C# class: one DllImport a row, by the export's exact name, stdcall
// (the convention of 32-bit Windows, and the one convention of 64-bit Windows), with XML
// documentation of the summary, each parameter's role and the result.
#ifndef ORV_BINDINGS_CSHARP_H
#define ORV_BINDINGS_CSHARP_H
#include <ostream>
#include <string>

#include "orv/signature_text.h"
#include "text.h"

namespace orv::bindings {

constexpr Types kCSharp{"float", "int", "double"};
constexpr std::size_t kCSharpWidth = 100;

inline void print_csharp(std::ostream& out, const Library& lib, std::string_view,
                  std::string_view indent_text) {
  const std::string indent(indent_text);
  bool first = true;
  for (const ExportEntry& e : lib.exports) {
    if (!first) out << '\n';
    first = false;
    write_wrapped(out, "<summary>" + xml_escaped(e.summary) + ".</summary>", indent + "/// ",
                  indent + "/// ", kCSharpWidth);
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      write_wrapped(out,
                    "<param name=\"" + std::string(e.arg_name(j)) + "\">" +
                        xml_escaped(e.arg_role(j)) + "</param>",
                    indent + "/// ", indent + "///     ", kCSharpWidth);
    }
    write_wrapped(out,
                  "<returns>" + xml_escaped(signature_text(e)) + "; ordinal " +
                      std::to_string(e.ordinal) + "</returns>",
                  indent + "/// ", indent + "///     ", kCSharpWidth);
    out << indent << "[DllImport(Dll, EntryPoint = \"" << e.name
        << "\", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]\n";
    std::string line = indent + "public static extern " +
                       std::string(type_of_result(kCSharp, e.result)) + " " + std::string(e.name) +
                       "(";
    for (std::size_t j = 0; j < e.args.size(); ++j) {
      line += std::string(j == 0 ? "" : ", ") + std::string(type_of_slot(kCSharp, e.args[j])) +
              " " + std::string(e.arg_name(j));
    }
    out << line << ");\n";
  }
}

}  // namespace orv::bindings

#endif
