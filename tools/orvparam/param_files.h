// The parameter files as the parameter tool sees them: building the bytes of a file from
// eight results, inspecting a file line by line as the library reads it, and replacing a
// file atomically. Shared with the tests; the reading and decoding are the library's own.
#ifndef ORVPARAM_PARAM_FILES_H
#define ORVPARAM_PARAM_FILES_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode.h"
#include "text_stream.h"

namespace orvparam {

using Results = std::array<std::int32_t, orv::rec::kLineCount>;

// What a file's lines are decoded with: the character offsets and one export's eight
// subtrahends.
struct Scramble {
  std::uint8_t base = 0;
  std::uint8_t step = 0;
  Results subtrahends{};
};

// The scramble of the build's settings for export INDEX (0 for RECOVER21 to 3 for
// RECOVER24).
Scramble build_scramble(int index);

// 0 to 3 for RECOVER21 to RECOVER24 (any letter case), or nothing.
std::optional<int> export_index(std::string_view name);
std::string export_name(int index);
std::string file_name(int index);  // scanfu21.dat ...
// DIR joined with the file name of export INDEX; DIR may lack its trailing separator.
std::string param_path(const std::string& dir, int index);

// What is wrong with a path a command was given, for its message: the kind, from which
// the caller chooses its advice (the tool's --dir, the Python module's dir=), and a text
// that names the path.
enum class PathFault { kNone, kNoFolder, kNoFile, kWrongType, kOther };
struct PathProblem {
  PathFault fault = PathFault::kNone;
  std::string text;
  int error_number = 0;  // the system's error of kOther where there is one (EACCES, ...)
};

// Whether DIR is a folder to write a file in: "the folder DIR does not exist" (kNoFolder),
// "DIR is not a folder" (kWrongType), "cannot reach the folder DIR: why" (kOther).
PathProblem check_folder(const std::string& dir);

// Why the library's open of PATH failed: "there is no folder FOLDER" (kNoFolder, where
// FOLDER, the one PATH was made from, is given), "there is no file PATH" (kNoFile), "PATH is
// not a regular file" (kWrongType), "cannot open PATH: why" (kOther). It looks only after
// that open, which alone decides what is read.
PathProblem why_not_open(const std::string& path, const std::string& folder);

// The bytes of a file whose lines give RESULTS: eight lines ended by LF. Returns false
// and sets ERROR, naming the line, when a result cannot be written.
bool build_file(const Results& results, const Scramble& scramble, std::string& bytes,
                std::string& error);

struct LineReport {
  std::int32_t result = 0;            // what the library returns for the line
  std::vector<std::string> problems;  // what makes the file not well-formed
  std::vector<std::string> notes;     // facts worth knowing that are not faults
};

struct Inspection {
  std::array<LineReport, orv::rec::kLineCount> lines;
  std::vector<std::string> file_notes;
  std::size_t problem_count() const;  // none: the file is well-formed
};

// Reads the stream through the library's line reader, as a call with a matching caller
// code would, and says for every line what it gives and what is wrong with it.
Inspection inspect(orv::rec::TextStream& stream, const Scramble& scramble);

enum class Replaced {
  kYes,                // the new file is in place
  kReadOnly,           // refused: the file is read-only and FORCE was not given
  kFolderNotWritable,  // refused: no file can be made in its folder, FORCE or not
  kNotOwner,  // refused: the folder's sticky bit keeps the file for its owner, FORCE or not
  kFailed,    // ERROR says what went wrong
};

// Replaces the file at PATH by one holding BYTES: a temporary file in the same folder,
// written and flushed, then renamed over PATH, so a reader sees the old file or the new
// one and never a mix. The new file keeps the permissions of the one it replaces (a new
// file gets what the umask allows); where PATH is a symbolic link, the file it points to
// is replaced and the link kept. A read-only file is replaced only with FORCE, and stays
// read-only; a folder the user may not write is refused first, since FORCE cannot help, and
// so is another user's file in a sticky folder. Otherwise ERROR says what is wrong: the old
// file is then untouched, unless ERROR says that it was replaced (but, say, its folder
// could not be flushed).
Replaced replace_file(const std::string& path, const std::string& bytes, bool force,
                      std::string& error);

// How a caller names the options that the advice on a refused replacement points to: the
// tool's "--force" and "--dir", the Python module's "force=True", "force" and "dir=".
struct OptionWords {
  const char* force_replaces;  // the option that replaces a read-only file
  const char* force;           // the same option, in "FORCE or not"
  const char* dir;             // the option that names another folder
};

// What follows ERROR in the message of a refusal (kReadOnly, kFolderNotWritable,
// kNotOwner): whether anything was written, and what to do instead. Empty for the others.
std::string refusal_advice(Replaced outcome, const OptionWords& words);

}  // namespace orvparam

#endif
