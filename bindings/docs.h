// The parts of the Markdown pages that state the export tables, rewritten from the rows:
//  - README.md: the table under "### ORVSIG32" and "### ORVREC32", one row an export (its
//    last column, what it answers, is kept for a known export and is the summary for a new
//    one);
//  - docs/reference.md: the lines of each `orvcall --list` example, and (in the reference
//    page alone) in each export's section (made, after the last of its family, for a new export) the table of its
//    arguments' names and roles;
//  - docs/calling.md: the koffi declarations of `const ORVSIG32 = {` and `const ORVREC32 = {`.
// Every other line is kept as it is.
#ifndef ORV_BINDINGS_DOCS_H
#define ORV_BINDINGS_DOCS_H

#include <map>
#include <string>
#include <vector>

#include "orv/signature_text.h"
#include "text.h"

namespace orv::bindings {

using Lines = std::vector<std::string>;

// "| 13 | `SIG101` | single, single, single, code | integer | 0 | ANSWERS |"
inline std::string readme_row(const ExportEntry& e, std::string_view answers) {
  return "| " + std::to_string(e.ordinal) + " | `" + std::string(e.name) + "` | " + slot_list(e) +
         " | " + std::string(result_name(e.result)) + " | " + refusal_text(e) + " | " +
         std::string(answers) + " |";
}

// The export name of a README row ("| 13 | `SIG101` | ..."), or "".
inline std::string readme_row_name(const std::string& line) {
  const std::size_t a = line.find('`');
  const std::size_t b = a == std::string::npos ? a : line.find('`', a + 1);
  return b == std::string::npos ? "" : line.substr(a + 1, b - a - 1);
}

inline bool is_readme_row(const std::string& line) {
  return line.size() > 2 && line.starts_with("| ") && line[2] >= '0' && line[2] <= '9';
}

inline void update_readme_tables(Lines& lines) {
  std::string heading;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("#")) heading = lines[i];
    const Library* lib = heading.starts_with("### ") ? library_named(heading.substr(4)) : nullptr;
    if (lib == nullptr || !is_readme_row(lines[i])) continue;
    std::size_t end = i;
    std::map<std::string, std::string> answers;
    for (; end < lines.size() && is_readme_row(lines[end]); ++end) {
      const std::string& row = lines[end];
      const std::size_t cut = row.rfind(" |", row.size() - 3);
      answers[readme_row_name(row)] = row.substr(cut + 3, row.size() - cut - 5);
    }
    Lines rows;
    for (const ExportEntry& e : lib->exports) {
      const auto known = answers.find(std::string(e.name));
      rows.push_back(readme_row(e, known != answers.end() ? known->second : e.summary));
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                lines.begin() + static_cast<std::ptrdiff_t>(end));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), rows.begin(), rows.end());
    i += rows.size();
  }
}

// The lines after "$ orvcall --list libNAME.so" that start with "@".
inline void update_list_examples(Lines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string prefix = "$ orvcall --list lib";
    if (!lines[i].starts_with(prefix) || !lines[i].ends_with(".so")) continue;
    const Library* lib =
        library_named(lines[i].substr(prefix.size(), lines[i].size() - prefix.size() - 3));
    if (lib == nullptr) continue;
    std::size_t first = i + 1;
    while (first < lines.size() && !lines[first].starts_with("@") &&
           !lines[first].starts_with("```")) {
      ++first;
    }
    std::size_t end = first;
    while (end < lines.size() && lines[end].starts_with("@")) ++end;
    Lines listed;
    for (const ExportEntry& e : lib->exports) {
      listed.push_back("@" + std::to_string(e.ordinal) + " " + signature_text(e));
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                lines.begin() + static_cast<std::ptrdiff_t>(end));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), listed.begin(), listed.end());
    i = first + listed.size();
  }
}

// "  SUMOF: sig.func('double __stdcall SUMOF(float first, float second, float code)'),"
inline std::string koffi_line(const ExportEntry& e, std::string_view var) {
  constexpr Types kKoffi{"float", "int32_t", "double"};
  std::string params;
  for (std::size_t j = 0; j < e.args.size(); ++j) {
    params += std::string(j == 0 ? "" : ", ") + std::string(type_of_slot(kKoffi, e.args[j])) +
              " " + std::string(e.arg_name(j));
  }
  return "  " + std::string(e.name) + ": " + std::string(var) + ".func('" +
         std::string(type_of_result(kKoffi, e.result)) + " __stdcall " + std::string(e.name) +
         "(" + params + ")'),";
}

inline void update_koffi_declarations(Lines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.starts_with("const ORV") || !line.ends_with(" = {")) continue;
    const Library* lib = library_named(line.substr(6, line.size() - 10));
    if (lib == nullptr) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && lines[end] != "};") ++end;
    if (end == lines.size()) continue;
    // The variable the library was loaded into: the word before ".func(" of the first line.
    std::string var = lib->name == "ORVSIG32" ? "sig" : "rec";
    if (end > i + 1) {
      const std::string& first = lines[i + 1];
      const std::size_t colon = first.find(": ");
      const std::size_t dot = first.find(".func(");
      if (colon != std::string::npos && dot != std::string::npos && dot > colon) {
        var = first.substr(colon + 2, dot - colon - 2);
      }
    }
    Lines declared;
    for (const ExportEntry& e : lib->exports) declared.push_back(koffi_line(e, var));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i + 1),
                lines.begin() + static_cast<std::ptrdiff_t>(end));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + 1), declared.begin(),
                 declared.end());
    i += declared.size() + 1;
  }
}

// "| Argument | Role |" and a row "| p1 `far_price` | the far price |" for each argument.
inline Lines argument_table(const ExportEntry& e) {
  Lines out{"| Argument | Role |", "|---|---|"};
  for (std::size_t j = 0; j < e.args.size(); ++j) {
    out.push_back("| p" + std::to_string(j + 1) + " `" + std::string(e.arg_name(j)) + "` | " +
                  std::string(e.arg_role(j)) + " |");
  }
  return out;
}

// The first line of the section after the one starting at line I ("### " or "## ").
inline std::size_t section_end(const Lines& lines, std::size_t i) {
  for (std::size_t k = i + 1; k < lines.size(); ++k) {
    if (lines[k].starts_with("### ") || lines[k].starts_with("## ")) return k;
  }
  return lines.size();
}

// In the section of each export of LIB (between the line "## LIB..." and the next "## "),
// the table of its arguments, in place of the old one or before its first example; a new
// section for an export that has none, after the last section of its family.
inline void update_reference_sections(Lines& lines, const Library& lib) {
  auto region = [&](std::size_t& begin, std::size_t& end) {
    begin = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].starts_with("## " + std::string(lib.name))) begin = k;
    }
    end = begin;
    while (end + 1 < lines.size() && !lines[end + 1].starts_with("## ")) ++end;
    end = begin == lines.size() ? begin : end + 1;
  };
  std::size_t begin = 0;
  std::size_t end = 0;
  region(begin, end);
  if (begin == lines.size()) return;
  for (const ExportEntry& e : lib.exports) {
    region(begin, end);
    std::size_t at = end;
    for (std::size_t k = begin; k < end; ++k) {
      if (lines[k] == "### " + std::string(e.name)) at = k;
    }
    if (at == end) {
      // After the last section of an export of the same family, or at the end of the region.
      std::size_t after = end;
      for (const ExportEntry& other : lib.exports) {
        if (other.family != e.family || other.name == e.name) continue;
        for (std::size_t k = begin; k < end; ++k) {
          if (lines[k] == "### " + std::string(other.name)) {
            const std::size_t s = section_end(lines, k);
            if (after == end || s > after) after = s;
          }
        }
      }
      Lines section{"### " + std::string(e.name), "",
                    "`@" + std::to_string(e.ordinal) + " " + signature_text(e) + "`", "",
                    std::string(e.summary) + ".", ""};
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), section.begin(),
                   section.end());
      at = after;
    }
    const std::size_t stop = section_end(lines, at);
    std::size_t table = stop;
    std::size_t table_end = stop;
    std::size_t example = stop;
    for (std::size_t k = at; k < stop; ++k) {
      if (lines[k] == "| Argument | Role |" && table == stop) {
        table = k;
        table_end = k;
        while (table_end < stop && lines[table_end].starts_with("|")) ++table_end;
      }
      if (lines[k].starts_with("```") && example == stop) example = k;
    }
    Lines rows = argument_table(e);
    if (table == stop) {
      // Before the first example, or at the end of the section, with a blank line after.
      std::size_t place = example;
      if (place == stop) {
        while (place > at + 1 && lines[place - 1].empty()) --place;
        rows.insert(rows.begin(), "");
      }
      rows.push_back("");
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place), rows.begin(), rows.end());
    } else {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(table),
                  lines.begin() + static_cast<std::ptrdiff_t>(table_end));
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(table), rows.begin(), rows.end());
    }
  }
}

// Everything above; the sections of the exports only in the reference page (REFERENCE).
inline void update_docs(Lines& lines, bool reference) {
  update_readme_tables(lines);
  update_list_examples(lines);
  update_koffi_declarations(lines);
  if (!reference) return;
  for (const Library& lib : kLibraries) update_reference_sections(lines, lib);
}

}  // namespace orv::bindings

#endif
