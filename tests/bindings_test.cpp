// The declarations the build prints for languages the tests cannot run here: the VBA
// module (both its VBA7 and its older branch) and the C headers declare every export of
// both tables with the row's argument names and types in order, and are ASCII, as a
// legacy code page reads them. The C# declarations run under Mono (tests/csharp/).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "recover/exports.h"
#include "signal/exports.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text from the start of the line holding HEAD to the first END after it, with the
// line breaks and VBA's line continuations (" _") between its words removed.
std::string declaration_after(const std::string& text, const std::string& head,
                              const std::string& end, std::size_t& from) {
  const std::size_t at = text.find(head, from);
  if (at == std::string::npos) return "";
  const std::size_t stop = text.find(end, at);
  from = stop;
  std::string out;
  bool blank = false;
  for (std::size_t i = at; i < stop + end.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == ' ' || (c == '_' && i + 1 < text.size() && text[i + 1] == '\n')) {
      blank = true;
      continue;
    }
    if (blank && !out.empty() && out.back() != '(') out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

bool is_ascii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

struct Library {
  const char* name;
  std::span<const orv::ExportEntry> exports;
};
const Library kLibraries[] = {{"ORVSIG32", orv::sig::kExports}, {"ORVREC32", orv::rec::kExports}};

std::string vba_type(char slot) {
  return slot == orv::kArgSingle || slot == orv::kArgCode ? "Single" : "Long";
}

// "Public Declare PtrSafe Function SUMOF Lib "ORVSIG32.dll" Alias "SUMOF" (ByVal first As
// Single, ByVal second As Single, ByVal code As Single) As Double"
std::string vba_declaration(const Library& lib, const orv::ExportEntry& e, bool ptr_safe) {
  // A module declares a name once: ORVREC32's WEP goes by its library's name too.
  const bool shadowed = std::string(lib.name) != "ORVSIG32" && e.name == "WEP";
  std::string out = std::string("Public Declare ") + (ptr_safe ? "PtrSafe " : "") + "Function " +
                    (shadowed ? std::string(lib.name) + "_" : "") + std::string(e.name) +
                    " Lib \"" + lib.name + ".dll\" Alias \"" + std::string(e.name) + "\" (";
  for (std::size_t j = 0; j < e.args.size(); ++j) {
    out += std::string(j == 0 ? "" : ", ") + "ByVal " + std::string(e.arg_name(j)) + " As " +
           vba_type(e.args[j]);
  }
  return out + ") As " + (e.result == orv::ResultKind::kFloating ? "Double" : "Long");
}

TEST(VbaDeclarations, EveryExportInBothBranches) {
  const std::string text = read_file(ORV_BINDINGS_DIR "/Orv.bas");
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(is_ascii(text));
  for (bool ptr_safe : {true, false}) {
    for (const Library& lib : kLibraries) {
      for (const orv::ExportEntry& e : lib.exports) {
        const std::string want = vba_declaration(lib, e, ptr_safe);
        const std::string head = want.substr(0, want.find(" Lib "));
        std::size_t from = 0;
        const std::string got = declaration_after(
            text, head + " Lib",
            " As " + std::string(e.result == orv::ResultKind::kFloating ? "Double" : "Long") + "\n",
            from);
        EXPECT_EQ(got, want)
            << (ptr_safe ? "VBA7" : "older") << " branch";
      }
    }
  }
}

TEST(CHeaders, EveryExportWithItsArgumentNames) {
  for (const Library& lib : kLibraries) {
    std::string lower(lib.name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string text = read_file(ORV_BINDINGS_DIR "/include/" + lower + ".h");
    ASSERT_FALSE(text.empty()) << lower << ".h";
    EXPECT_TRUE(is_ascii(text)) << lower << ".h";
    for (const orv::ExportEntry& e : lib.exports) {
      std::string want = std::string(lib.name) + "_CALL " + std::string(e.name) + "(";
      for (std::size_t j = 0; j < e.args.size(); ++j) {
        want +=
            std::string(j == 0 ? "" : ", ") +
            (e.args[j] == orv::kArgSingle || e.args[j] == orv::kArgCode ? "float " : "int32_t ") +
            std::string(e.arg_name(j));
      }
      want += ");";
      std::size_t from = 0;
      EXPECT_EQ(declaration_after(
                    text, std::string(lib.name) + "_CALL " + std::string(e.name) + "(", ");", from),
                want);
    }
  }
}

}  // namespace
