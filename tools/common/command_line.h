// What both tools do alike at their edges: read the command line from a table of options,
// print their version, and check that what they wrote reached standard output.
#ifndef ORV_TOOLS_COMMAND_LINE_H
#define ORV_TOOLS_COMMAND_LINE_H

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orv_build_info.h"

namespace orv::tools {

struct Option {
  std::string_view name;   // "--rounding"
  std::string_view alias;  // "-h", or empty
  std::string_view value;  // what the value is, for the usage ("MODE"); empty for a flag
  // Takes the value (empty for a flag); false with ERROR set when it is not one.
  std::function<bool(std::string_view value, std::string& error)> set;
};

// An option that sets TARGET when it is given, and one that stores its value in TARGET.
inline Option flag(std::string_view name, bool& target, std::string_view alias = {}) {
  return {name, alias, {}, [&target](std::string_view, std::string&) { return target = true; }};
}
inline Option text(std::string_view name, std::string_view value, std::string& target) {
  return {name, {}, value, [&target](std::string_view v, std::string&) {
            target = v;
            return true;
          }};
}

// Reads the words of ARGV after the program's name. A word that starts with '-' and then
// anything but a digit is an option of TABLE, its value written "--name value" or
// "--name=value"; every other word goes to WORDS, and with OPTIONS_FIRST so does every word
// after the first of them ("-1" too). False with ERROR set on an unknown option, a missing
// or empty value, or a value that the option's setter refuses.
inline bool read_command_line(int argc, char** argv, std::span<const Option> table,
                              bool options_first, std::vector<std::string>& words,
                              std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const bool option = word.size() > 1 && word[0] == '-' && (word[1] < '0' || word[1] > '9') &&
                        !(options_first && !words.empty());
    if (!option) {
      words.emplace_back(word);
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const Option* found = nullptr;
    for (const Option& o : table) {
      if (name == o.name || (!o.alias.empty() && name == o.alias)) found = &o;
    }
    if (found == nullptr) {
      error = "unknown option '" + std::string(word) + "'";
      return false;
    }
    std::string_view value;
    if (found->value.empty()) {
      if (equals != std::string_view::npos) {
        error = std::string(name) + " takes no value";
        return false;
      }
    } else if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    }
    if (!found->value.empty() && value.empty()) {
      error = std::string(name) + " needs a value, " + std::string(found->value);
      return false;
    }
    if (!found->set(value, error)) return false;
  }
  return true;
}

// "options: --table NAME, --x87 53|64, --help", the options of TABLE for a usage text,
// in lines of at most about 90 characters.
inline std::string option_list(std::span<const Option> table) {
  std::string out = "options:";
  std::size_t line_start = 0;
  for (const Option& o : table) {
    std::string item(o.name);
    if (!o.value.empty()) (item += ' ') += o.value;
    if (&o != table.data()) out += ',';
    if (out.size() - line_start + item.size() > 88) {
      line_start = out.size() + 1;
      out += "\n ";
    }
    (out += ' ') += item;
  }
  return out + '\n';
}

// "orvcall 1.0.0, commit 3c3bff0...": which build this is, to rebuild and compare.
inline void print_version(std::string_view tool) {
  std::cout << tool << ' ' << ORV_VERSION << ", commit " << ORV_BUILD_COMMIT << '\n';
}

// STATUS, unless standard output (buffered: a full disk or a closed file shows only when
// it is flushed) lost what was written; that is a failure like any other, said on
// standard error, with FAILURE as the status when STATUS was success.
inline int checked_output(std::string_view tool, int status, int failure) {
  errno = 0;
  std::cout.flush();
  const bool flushed = std::fflush(stdout) == 0;  // std::cout writes through stdout
  const int code = errno;
  if (flushed && std::cout && !std::ferror(stdout)) return status;
  std::cerr << tool << ": cannot write to standard output"
            << (code != 0 ? std::string(": ") + std::strerror(code) : std::string()) << "\n";
  return status == 0 ? failure : status;
}

}  // namespace orv::tools

#endif
