// orvparam: writes and checks the parameter files that ORVREC32 reads.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "int32_text.h"
#include "orvrec32_settings.h"
#include "param_file.h"
#include "param_files.h"
#include "text_stream.h"

namespace {

constexpr int kExitNotDone = 1;  // not well-formed, not written, or the output failed
constexpr int kExitUsage = 2;    // bad command line

// Prints to standard error and hands back the status for a bad command line, so callers return its
// result directly.
int usage_error(const std::string& message) {
  std::cerr << "orvparam: " << message << "\n(orvparam --help shows the usage)\n";
  return kExitUsage;
}

// Filled in by the handlers of option_table. dir starts as the build's folder, so dir_given is
// what tells an explicit --dir from that default; run_show needs the difference to refuse --dir
// together with --file.
struct Command {
  std::vector<std::string> words;  // everything that is not an option
  std::string dir = orv::rec::kParamDir;
  std::string file;
  bool dir_given = false;
  bool force = false;
  int mode = -1;  // --mode, or -1
  bool help = false;
  bool version = false;
};

// Permission bits in octal, "0644" or "644", up to 0777; -1 for anything else.
int parse_mode(std::string_view text) {
  // Four digits at most keep the sum far from overflow. "644" runs through 6, 52 and 420; "1000"
  // gives 512, which the check against 0777 (511) then refuses.
  if (text.empty() || text.size() > 4) return -1;
  int mode = 0;
  for (const char c : text) {
    if (c < '0' || c > '7') return -1;
    mode = mode * 8 + (c - '0');
  }
  return mode <= 0777 ? mode : -1;
}

// The handlers write through a reference to cmd, so cmd must outlive the table.
std::vector<orv::tools::Option> option_table(Command& cmd) {
  using orv::tools::flag;
  return {
      {"--dir", "", "DIR",
       [&cmd](std::string_view v, std::string&) {
         cmd.dir = v;
         // The assignment yields true, which is also the handler's sign that the value was
         // accepted.
         return cmd.dir_given = true;
       }},
      orv::tools::text("--file", "PATH", cmd.file),
      flag("--force", cmd.force),
      {"--mode", "", "MODE",
       [&cmd](std::string_view v, std::string& error) {
         cmd.mode = parse_mode(v);
         // parse_mode's -1 is the same value as "not given", so the false returned below is what
         // keeps a bad mode from passing as an absent one.
         if (cmd.mode < 0) {
           error =
               "--mode takes the new file's permissions in octal, 0 to 0777 (0644 is "
               "readable by all), not '" +
               std::string(v) + "'";
         }
         return cmd.mode >= 0;
       }},
      flag("--help", cmd.help, "-h"),
      flag("--version", cmd.version),
  };
}

void print_usage(const std::vector<orv::tools::Option>& table) {
  std::cout
      << "usage: orvparam write EXPORT R1 R2 R3 R4 R5 R6 R7 R8 [--dir DIR] [--force] "
         "[--mode MODE]\n"
         "       orvparam show EXPORT [--dir DIR | --file PATH]\n"
      << orv::tools::option_list(table) << "EXPORT is RECOVER21 to RECOVER24, its file "
      << orv::authoring::file_name(0) << " to " << orv::authoring::file_name(3)
      << " in DIR, by default\nthis build's parameter folder, " << orv::rec::kParamDir
      << "\nThe file format, the commands and the exit status: docs/recover.md (in the source\n"
         "tree and in an installation).\n";
}

// Hex input is taken as the 32 bits themselves, so "0xffffffff" gives -1. On failure value is left
// as it was.
bool parse_result(const std::string& text, std::int32_t& value) {
  const std::optional<std::uint32_t> bits = orv::tools::parse_int32_bits(text);
  if (bits) value = static_cast<std::int32_t>(*bits);
  return bits.has_value();
}

// What follows the error of a refused replacement: whether anything was written, and what
// to do instead, in this tool's options.
std::string refusal_advice(orv::authoring::Replaced outcome) {
  using orv::authoring::Replaced;
  // The text is appended straight to the error, which is why each piece starts with its own
  // punctuation. kYes and kFailed have no advice and fall through to the empty string.
  switch (outcome) {
    case Replaced::kReadOnly: return "; it is unchanged (--force replaces it)";
    case Replaced::kFolderNotWritable:
      return ", so no file can be replaced there, --force or not; nothing was written (name a "
             "folder you may write with --dir, or get the right to write this one)";
    case Replaced::kNotOwner:
      return ", --force or not; nothing was written (ask its owner to replace or remove it, "
             "or name another folder with --dir)";
    case Replaced::kUntrustedLink:
      return "; nothing was written (remove the link, or replace it with one of your own, or "
             "name another folder with --dir)";
    case Replaced::kYes:
    case Replaced::kFailed: break;
  }
  return "";
}

// Everything that can be checked without touching the target comes first: the options, the number
// of results, each result, the encoded bytes and the folder. replace_file is the one step that
// writes, so the earlier messages can say that nothing was written.
int run_write(const Command& cmd, int index) {
  if (!cmd.file.empty()) return usage_error("write takes --dir, not --file");
#ifdef _WIN32
  if (cmd.mode >= 0) return usage_error("--mode applies to POSIX systems only");
#endif
  // The words are the command, the export and the eight results, ten in all. run has made sure of
  // the first two, so the subtraction in the message cannot wrap below zero.
  if (cmd.words.size() != 2 + orv::rec::kLineCount) {
    return usage_error("write needs the export and eight results, one for each line; got " +
                       std::to_string(cmd.words.size() - 2) + " results");
  }
  orv::authoring::Results results{};
  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    // The first result is word 2, after the command and the export; messages count from 1, so n =
    // 0 is "result 1".
    const std::string& text = cmd.words[static_cast<std::size_t>(n) + 2];
    if (!parse_result(text, results[static_cast<std::size_t>(n)])) {
      return usage_error("result " + std::to_string(n + 1) + " '" + text +
                         "' is not a 32-bit integer (-2147483648 to 2147483647, or 0x and "
                         "up to eight hex digits)");
    }
  }
  std::string bytes, error;
  // The scramble belongs to this one export, so the bytes must go to the file of the same index,
  // as param_path does below.
  if (!orv::authoring::build_file(results, orv::authoring::build_scramble(index), bytes, error)) {
    std::cerr << "orvparam: " << orv::authoring::export_name(index) << ", " << error
              << "; nothing was written\n";
    return kExitNotDone;
  }
  const std::string path = orv::authoring::param_path(cmd.dir, index);
  // Checked ahead of the replacement so that a missing folder gets advice of its own.
  if (const orv::authoring::PathProblem folder = orv::authoring::check_folder(cmd.dir);
      folder.fault != orv::authoring::PathFault::kNone) {
    std::cerr << "orvparam: " << folder.text << "; nothing was written"
              << (folder.fault == orv::authoring::PathFault::kNoFolder
                      ? " (make it first, or name another folder with --dir)"
                      : "")
              << "\n";
    return kExitNotDone;
  }
  orv::authoring::ReplaceNotes notes;
  // cmd.mode is still -1 here when --mode was not given.
  const orv::authoring::Replaced outcome =
      orv::authoring::replace_file(path, bytes, {cmd.force, cmd.mode}, error, notes);
  if (outcome == orv::authoring::Replaced::kYes) {
    std::cout << "wrote " << path << "\n";
    // The notes are information about a file that is already in place, so they go to standard
    // output and the status stays 0.
    for (const std::string& note : notes.open_folders) std::cout << "note: " << note << "\n";
    if (!notes.unreadable.empty()) {
      std::cout << "note: " << notes.unreadable << " (--mode 0644 makes it readable by all)\n";
    }
    return 0;
  }
  std::cerr << "orvparam: " << error << refusal_advice(outcome) << "\n";
  return kExitNotDone;
}

// The folder that holds the file at PATH, as PATH names it.
std::string folder_of(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  // The separator is kept, so "/a.dat" gives "/" and not an empty name; "a/b.dat" gives "a/" and a
  // bare "b.dat" gives ".".
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Options that matter only to write are refused instead of ignored. A file that cannot be opened
// does not end the command: the reason is carried into the printed report and into the exit
// status.
int run_show(const Command& cmd, int index) {
  if (cmd.words.size() != 2) return usage_error("show takes the export and nothing more");
  if (cmd.force) return usage_error("show takes no --force");
  if (cmd.mode >= 0) return usage_error("show takes no --mode");
  if (!cmd.file.empty() && cmd.dir_given) return usage_error("give --dir or --file, not both");
  const std::string path = cmd.file.empty() ? orv::authoring::param_path(cmd.dir, index) : cmd.file;
  const std::string name = orv::authoring::export_name(index);

  // Opened and read exactly as the library does it, non-regular files refused alike.
  std::string open_problem;
  orv::authoring::Inspection report;
  {
    // The block ends the lives of the file and the stream before the folder is looked at;
    // open_problem and report are declared outside it to carry the findings on.
    orv::rec::ParamFile file(path.c_str());
    if (!file.is_open()) {
      // With --file the path was not made from a folder, so an empty one is passed.
      const orv::authoring::PathProblem why =
          orv::authoring::why_not_open(path, cmd.file.empty() ? cmd.dir : "");
      open_problem = why.text;
      if (why.fault == orv::authoring::PathFault::kNoFolder) {
        open_problem += " (make it, or name another folder with --dir)";
      }
    }
    // A file that did not open gives a stream with a null read function. inspect runs all the
    // same, so show_text has a report to print in either case.
    orv::rec::TextStream stream(file.is_open() ? &orv::rec::ParamFile::read : nullptr, &file);
    report = orv::authoring::inspect(stream, orv::authoring::build_scramble(index));
  }

  // folder_of is needed for --file alone; otherwise the folder is the one the path was built from.
  const std::string folder = cmd.file.empty() ? cmd.dir : folder_of(cmd.file);
  if (std::string note = orv::authoring::open_folder_note(folder); !note.empty()) {
    report.file_notes.push_back(std::move(note));
  }
  std::cout << orv::authoring::show_text(name, path, open_problem, report);
  // Success needs both a file that opened and a report without problems, so a script can use show
  // as a check.
  return open_problem.empty() && report.problem_count() == 0 ? 0 : kExitNotDone;
}

// Settles what write and show have in common. Both may rely on at least two words being present
// and on index naming one of the four recovery exports.
int run(int argc, char** argv) {
  Command cmd;
  const std::vector<orv::tools::Option> table = option_table(cmd);
  std::string error;
  if (!orv::tools::read_command_line(argc, argv, table, false, cmd.words, error)) {
    return usage_error(error);
  }
  // Answered before any command is required, so "orvparam --help" works alone.
  if (cmd.help) {
    print_usage(table);
    return 0;
  }
  if (cmd.version) {
    orv::tools::print_version("orvparam");
    return 0;
  }
  if (cmd.words.empty()) return usage_error("give a command: write or show");
  const std::string& verb = cmd.words[0];
  // The command is checked before the export, so a mistyped one is reported as such even when
  // nothing follows it.
  if (verb != "write" && verb != "show") return usage_error("unknown command '" + verb + "'");
  if (cmd.words.size() < 2) return usage_error(verb + " needs an export, RECOVER21 to RECOVER24");
  const std::optional<int> index = orv::authoring::export_index(cmd.words[1]);
  if (!index) {
    return usage_error("'" + cmd.words[1] +
                       "' is not a recovery export: use RECOVER21, "
                       "RECOVER22, RECOVER23 or RECOVER24");
  }
  return verb == "write" ? run_write(cmd, *index) : run_show(cmd, *index);
}

}  // namespace

// kExitNotDone is handed over as the status for output that failed, so a lost report does not end
// as success.
int main(int argc, char** argv) {
  return orv::tools::checked_output("orvparam", run(argc, argv), kExitNotDone);
}
