// The docstring of an export's ufunc, drawn from its row: the signature, the summary, and
// each argument's position, name, kind and role.
#ifndef ORV_PYTHON_DOCSTRING_H
#define ORV_PYTHON_DOCSTRING_H

#include <string>
#include <string_view>

#include "orv/export_entry.h"
#include "slot_dtypes.h"

namespace orv::python {

// SIGNATURE: "SIG101(p1, p2, p3, code) -> int32"; LIBRARY: "ORVSIG32"; TAKES: what the
// slots take, a sentence or two.
inline std::string ufunc_doc(const ExportEntry& e, std::string_view library,
                             const std::string& signature, std::string_view takes) {
  std::string s = signature;
  s += "\n\n";
  s += e.summary;
  s += ".\n\n";
  s += library;
  s += " export ";
  s += e.name;
  s += " (ordinal ";
  s += std::to_string(e.ordinal);
  s += ", ";
  s += e.family;
  s += ") over arrays. Arguments, in order:\n";
  for (std::size_t j = 0; j < e.args.size(); ++j) {
    s += "    ";
    s += slot_arg_name(e.args, j);
    if (e.args[j] != kArgCode) {
      s += " ";
      s += e.arg_name(j);
    }
    s += " (";
    s += slot_name(e.args[j]);
    s += "): ";
    s += e.arg_role(j);
    s += "\n";
  }
  s += "\n";
  s += takes;
  s += " A caller code other than the library's gives the refusal value, ";
  s += std::to_string(static_cast<long long>(e.refusal));
  s += ".";
  return s;
}

}  // namespace orv::python

#endif
