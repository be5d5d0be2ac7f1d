// orvparam: writes and checks the parameter files that ORVREC32 reads.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "orvrec32_settings.h"
#include "int32_text.h"
#include "param_file.h"
#include "param_files.h"
#include "text_stream.h"

namespace {

constexpr int kExitNotDone = 1;  // not well-formed, not written, or the output failed
constexpr int kExitUsage = 2;    // bad command line

const char kUsage[] =
    "usage:\n"
    "  orvparam write EXPORT R1 R2 R3 R4 R5 R6 R7 R8 [--dir DIR] [--force]\n"
    "  orvparam show EXPORT [--dir DIR | --file PATH]\n"
    "  orvparam --help\n"
    "\n"
    "EXPORT is RECOVER21, RECOVER22, RECOVER23 or RECOVER24, in any case; its parameter file\n"
    "is scanfu21.dat ... scanfu24.dat in DIR, by default this build's parameter folder.\n"
    "\n"
    "write  replaces the export's parameter file by one from which the export returns R1 for\n"
    "       line 1, R2 for line 2, ... R8 for line 8: 32-bit signed integers, each a decimal\n"
    "       with an optional sign or 0x and up to eight hex digits (the 32 bits), as orvcall\n"
    "       reads integers. The new file is written beside the old one and renamed over it,\n"
    "       so a call reads either file whole.\n"
    "       A result that cannot be written is reported and the old file is left as it was.\n"
    "       The new file keeps the old one's permissions (a new file gets those the umask\n"
    "       allows); through a symbolic link, the file it points to is replaced. A read-only\n"
    "       file is refused; --force replaces it, and the new file is read-only too.\n"
    "show   prints the eight results the export returns from the file and, for each line,\n"
    "       what is wrong with it; exits with 1 when the file is not well-formed.\n"
    "\n"
    "exit status: 0 done, 1 not well-formed, not written or output failed, 2 bad command line\n";

int usage_error(const std::string& message) {
  std::cerr << "orvparam: " << message << "\n(orvparam --help shows the usage)\n";
  return kExitUsage;
}

struct Command {
  std::vector<std::string> words;  // everything that is not an option
  std::string dir = orv::rec::kParamDir;
  std::string file;
  bool dir_given = false;
  bool force = false;
};

bool parse(int argc, char** argv, Command& cmd, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--dir" || a == "--file") {
      if (i + 1 == argc || argv[i + 1][0] == '\0') {
        error = std::string(a) + " needs a value";
        return false;
      }
      if (a == "--dir") {
        cmd.dir = argv[++i];
        cmd.dir_given = true;
      } else {
        cmd.file = argv[++i];
      }
    } else if (a == "--force") {
      cmd.force = true;
    } else if (a.starts_with("--")) {
      error = "unknown option '" + std::string(a) + "'";
      return false;
    } else {
      cmd.words.emplace_back(a);
    }
  }
  return true;
}

bool parse_result(const std::string& text, std::int32_t& value) {
  const std::optional<std::uint32_t> bits = orv::tools::parse_int32_bits(text);
  if (bits) value = static_cast<std::int32_t>(*bits);
  return bits.has_value();
}

int run_write(const Command& cmd, int index) {
  if (!cmd.file.empty()) return usage_error("write takes --dir, not --file");
  if (cmd.words.size() != 2 + orv::rec::kLineCount) {
    return usage_error("write needs the export and eight results, one for each line; got " +
                       std::to_string(cmd.words.size() - 2) + " results");
  }
  orvparam::Results results{};
  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    const std::string& text = cmd.words[static_cast<std::size_t>(n) + 2];
    if (!parse_result(text, results[static_cast<std::size_t>(n)])) {
      return usage_error("result " + std::to_string(n + 1) + " '" + text +
                         "' is not a 32-bit integer (-2147483648 to 2147483647, or 0x and "
                         "up to eight hex digits)");
    }
  }
  std::string bytes, error;
  if (!orvparam::build_file(results, orvparam::build_scramble(index), bytes, error)) {
    std::cerr << "orvparam: " << orvparam::export_name(index) << ", " << error
              << "; nothing was written\n";
    return kExitNotDone;
  }
  const std::string path = orvparam::param_path(cmd.dir, index);
  std::error_code ec;
  const auto dir = std::filesystem::status(std::filesystem::path(cmd.dir), ec);
  std::string dir_problem;
  if (dir.type() == std::filesystem::file_type::not_found) {
    dir_problem = "the folder " + cmd.dir + " does not exist";
  } else if (ec) {
    dir_problem = "cannot reach the folder " + cmd.dir + ": " + ec.message();
  } else if (!std::filesystem::is_directory(dir)) {
    dir_problem = cmd.dir + " is not a folder";
  }
  if (!dir_problem.empty()) {
    std::cerr << "orvparam: " << dir_problem << "; nothing was written\n";
    return kExitNotDone;
  }
  switch (orvparam::replace_file(path, bytes, cmd.force, error)) {
    case orvparam::Replaced::kYes:
      std::cout << "wrote " << path << "\n";
      return 0;
    case orvparam::Replaced::kReadOnly:
      std::cerr << "orvparam: " << error << "; it is unchanged (--force replaces it)\n";
      return kExitNotDone;
    case orvparam::Replaced::kFailed:
      break;
  }
  std::cerr << "orvparam: " << error << "\n";
  return kExitNotDone;
}

// Why the library's open of PATH failed, for the message: it was looked at only after that
// open, which alone decides what is read.
std::string why_not_open(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(path), ec);
  if (!std::filesystem::exists(status)) return "there is no file " + path;
  if (!std::filesystem::is_regular_file(status)) return path + " is not a regular file";
  return "cannot open " + path;
}

int run_show(const Command& cmd, int index) {
  if (cmd.words.size() != 2) return usage_error("show takes the export and nothing more");
  if (cmd.force) return usage_error("show takes no --force");
  if (!cmd.file.empty() && cmd.dir_given) return usage_error("give --dir or --file, not both");
  const std::string path = cmd.file.empty() ? orvparam::param_path(cmd.dir, index) : cmd.file;
  const std::string name = orvparam::export_name(index);

  // Opened and read exactly as the library does it, non-regular files refused alike.
  std::string open_problem;
  orvparam::Inspection report;
  {
    orv::rec::ParamFile file(path.c_str());
    if (!file.is_open()) open_problem = why_not_open(path);
    orv::rec::TextStream stream(file.is_open() ? &orv::rec::ParamFile::read : nullptr, &file);
    report = orvparam::inspect(stream, orvparam::build_scramble(index));
  }

  if (open_problem.empty()) {
    std::cout << path << ", as " << name << " reads it:\n";
  } else {
    std::cout << "error: " << open_problem << "; " << name
              << " reads it as an empty file and returns:\n";
  }
  int problems = 0;
  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    const orvparam::LineReport& line = report.lines[static_cast<std::size_t>(n)];
    std::cout << "line " << n + 1 << ": " << line.result << "\n";
    // With no file at all every line is missing; the one message above says so.
    if (open_problem.empty()) {
      for (const std::string& p : line.problems) std::cout << "  error: " << p << "\n";
      problems += static_cast<int>(line.problems.size());
    }
    for (const std::string& note : line.notes) std::cout << "  note: " << note << "\n";
  }
  for (const std::string& note : report.file_notes) std::cout << "note: " << note << "\n";
  if (!open_problem.empty()) return kExitNotDone;
  if (problems != 0) {
    std::cout << "not well-formed: " << problems << (problems == 1 ? " problem\n" : " problems\n");
    return kExitNotDone;
  }
  std::cout << "well-formed\n";
  return 0;
}

int run(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  Command cmd;
  std::string error;
  if (!parse(argc, argv, cmd, error)) return usage_error(error);
  if (cmd.words.empty()) return usage_error("give a command: write or show");
  const std::string& verb = cmd.words[0];
  if (verb != "write" && verb != "show") return usage_error("unknown command '" + verb + "'");
  if (cmd.words.size() < 2) return usage_error(verb + " needs an export, RECOVER21 to RECOVER24");
  const std::optional<int> index = orvparam::export_index(cmd.words[1]);
  if (!index) {
    return usage_error("'" + cmd.words[1] + "' is not a recovery export: use RECOVER21, "
                       "RECOVER22, RECOVER23 or RECOVER24");
  }
  return verb == "write" ? run_write(cmd, *index) : run_show(cmd, *index);
}

// Standard output is buffered: a full disk or a closed file shows only when it is flushed.
// Output that is lost is a failure like any other, reported on standard error.
int flush_output(int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;  // std::cout writes through stdout
  const int code = errno;
  if (flushed && std::cout && !std::ferror(stdout)) return status;
  std::cerr << "orvparam: cannot write to standard output"
            << (code != 0 ? std::string(": ") + std::strerror(code) : std::string()) << "\n";
  return status == 0 ? kExitNotDone : status;
}

}  // namespace

int main(int argc, char** argv) { return flush_output(run(argc, argv)); }
