// The parameter files as the parameter tool sees them: building the bytes of a file from
// eight results, inspecting a file line by line as the library reads it, and replacing a
// file atomically. Shared with the tests; the reading and decoding are the library's own.
#ifndef ORVREC32_AUTHORING_PARAM_FILES_H
#define ORVREC32_AUTHORING_PARAM_FILES_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode.h"
#include "text_stream.h"

namespace orv::authoring {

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

// The text of REPORT, of the file at PATH as the export NAME reads it: the heading, each
// line's result with its problems and notes, the file's notes, and whether it is
// well-formed. OPEN_PROBLEM, when not empty, says why the file did not open, in place of
// the heading and the verdict, and the lines' problems (every line missing) are left out.
// Each line of the text ends in LF. What orvparam show prints, and orv.rec's reports.
std::string show_text(const std::string& name, const std::string& path,
                      const std::string& open_problem, const Inspection& report);

enum class Replaced {
  kYes,                // the new file is in place
  kReadOnly,           // refused: the file is read-only and FORCE was not given
  kFolderNotWritable,  // refused: no file can be made in its folder, FORCE or not
  kNotOwner,       // refused: the folder's sticky bit keeps the file for its owner, FORCE or not
  kUntrustedLink,  // refused: a symbolic link on the way that the writer does not follow
  kFailed,         // ERROR says what went wrong
};

// The mode of a file that did not exist before, whatever the umask: written by its owner,
// read by everyone. The hosts that read the files may run as any user, and one that cannot
// read a file gets plausible numbers from it (each line empty, 0 less its subtrahend), so
// a new file is readable by all; its folder's permissions say who may replace it.
inline constexpr unsigned kNewFileMode = 0644;

struct ReplaceOptions {
  bool force = false;  // replace a read-only file too; it stays read-only
  int mode = -1;       // the new file's permission bits, 0 to 0777; -1: the old file's, or
                       // kNewFileMode for a new file (POSIX only)
};

// What a replacement that went through has to say besides: facts, not faults.
struct ReplaceNotes {
  std::string written;                    // the file replaced: PATH, or where its links lead
  std::vector<std::string> open_folders;  // a note for each folder on the way that others may
                                          // write (open_folder_note)
  std::string unreadable;  // a note when other users may not read the new file, or ""
};

// Replaces the file at PATH by one holding BYTES, so that a reader sees the old file or the
// new one and never a mix: on POSIX an unnamed temporary file in the same folder (a named
// one where the file system has none), written and flushed, then linked or renamed into
// place and the folder flushed. Every step works relative to an open folder, so nothing on
// the way can be swapped between a check and the write.
//
// Symbolic links on the way, in the folders and in the file's place, are followed only as
// the kernel's protected_symlinks rule would: a link owned by the writing user or by the
// owner of its folder, or one in a folder that no other user may write. Any other link is
// refused (kUntrustedLink), nothing is written. Through a link in the file's place the file
// it points to is replaced, in its own folder, and the link kept.
//
// The new file keeps the permissions of the one it replaces, and its owner and group where
// the caller may set them; a new file gets kNewFileMode; OPTIONS.mode overrides both. A
// read-only file is replaced only with OPTIONS.force, and stays read-only; a folder the user
// may not write is refused first, since forcing cannot help, and so is another user's file
// in a sticky folder. Before the write, temporary files of this writer in the folder that a
// killed writer left behind are removed. Otherwise ERROR says what is wrong: the old file is
// then untouched, unless ERROR says that it was replaced (but, say, its folder could not be
// flushed). NOTES says what is worth knowing about a file written.
Replaced replace_file(const std::string& path, const std::string& bytes,
                      const ReplaceOptions& options, std::string& error, ReplaceNotes& notes);

// The same with the old file's mode, or kNewFileMode, and no notes.
inline Replaced replace_file(const std::string& path, const std::string& bytes, bool force,
                             std::string& error) {
  ReplaceNotes notes;
  return replace_file(path, bytes, ReplaceOptions{force, -1}, error, notes);
}

// A note when users other than its owner may write the folder DIR, and so replace the
// parameters a host reads there: "the folder DIR is writable by all users (mode 1777): ...".
// "" when no one else may, when DIR cannot be examined, and on Windows, where the folder's
// access list decides.
std::string open_folder_note(const std::string& dir);

}  // namespace orv::authoring

#endif
