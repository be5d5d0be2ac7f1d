/*
 * Turns the eight results of an export into the bytes of a scrambled parameter file, and reads
 * such bytes back to explain line by line what they decode to. Both directions share a Scramble,
 * so building and inspecting with the same one are inverses. Building stops at the first line that
 * cannot be encoded, while inspection goes on through damage and gathers problems and notes, which
 * are then laid out as text. The path helpers find the file for an export and put a failed open
 * into words.
 */
#include "param_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "encode.h"
#include "line_reader.h"
#include "orvrec32_settings.h"
#include "param_path.h"
#include "scramble.h"

namespace orv::authoring {
namespace {

using orv::rec::kLineCapacity;
using orv::rec::kLineCount;

std::string hex_byte(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%02X", b);
  return text;
}

// Spells out the same four bytes that byte_is_writable refuses; the two lists have to stay in step
// for the messages to name the reason.
std::string byte_name(unsigned char b) {
  switch (b) {
    case 0x0A: return "0x0A (LF)";
    case 0x0D: return "0x0D (CR)";
    case 0x1A: return "0x1A (end of file)";
    case 0x00: return "0x00 (NUL)";
    default: return hex_byte(b);
  }
}

}  // namespace

// The base and step are the same for every export; only the subtrahends depend on INDEX. A file
// inspected with another export's scramble therefore decodes its digits alike but yields different
// results wherever the subtrahends differ.
Scramble build_scramble(int index) {
  Scramble s;
  s.base = orv::rec::kOffsetBase;
  s.step = orv::rec::kOffsetStep;
  for (int n = 0; n < kLineCount; ++n) {
    s.subtrahends[static_cast<std::size_t>(n)] = orv::rec::subtrahend_of(index, n);
  }
  return s;
}

std::optional<int> export_index(std::string_view name) {
  const int index = orv::rec::file_index_of(name);
  if (index < 0) return std::nullopt;
  return index;
}

std::string export_name(int index) { return orv::rec::export_name(index).data(); }
std::string file_name(int index) { return orv::rec::file_name(index).data(); }

PathProblem check_folder(const std::string& dir) {
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(dir), ec);
  // Tested before ec, because a missing path can set ec as well; in the other order a missing
  // folder would be reported as kOther.
  if (status.type() == std::filesystem::file_type::not_found) {
    return {PathFault::kNoFolder, "the folder " + dir + " does not exist"};
  }
  if (ec) {
    return {PathFault::kOther, "cannot reach the folder " + dir + ": " + ec.message(), ec.value()};
  }
  if (!std::filesystem::is_directory(status)) {
    return {PathFault::kWrongType, dir + " is not a folder"};
  }
  return {};
}

// Meant for use after an open has failed: when no other cause is found the answer is kOther, even
// if the open tried here succeeds.
PathProblem why_not_open(const std::string& path, const std::string& folder) {
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(path), ec);
  // The folder comes before the file, since a missing folder makes the file missing too and is the
  // more useful thing to name. An empty FOLDER skips this test.
  if (!folder.empty() && !std::filesystem::exists(std::filesystem::path(folder), ec)) {
    return {PathFault::kNoFolder, "there is no folder " + folder};
  }
  if (!std::filesystem::exists(status)) return {PathFault::kNoFile, "there is no file " + path};
  if (!std::filesystem::is_regular_file(status)) {
    return {PathFault::kWrongType, path + " is not a regular file"};
  }
  // Cleared so that a stale errno is not reported as the cause, and copied before fclose, which
  // may change it. A code of 0 leaves the reason out of the message.
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const int code = errno;
  if (f != nullptr) std::fclose(f);
  return {PathFault::kOther,
          "cannot open " + path + (code != 0 ? ": " + std::string(std::strerror(code)) : ""), code};
}

// An empty DIR gets no separator, so the path stays relative to the current folder instead of
// pointing at the root.
std::string param_path(const std::string& dir, int index) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') {
#ifdef _WIN32
    path += '\\';
#else
    path += '/';
#endif
  }
  return path + file_name(index);
}

// BYTES is assigned only once every line is encoded, so on failure it keeps its old content and
// only ERROR is set. For example, result -5 with subtrahend 3 is stored as -2 modulo 2^32, and
// encode_line starts from the digits of 4294967294.
bool build_file(const Results& results, const Scramble& scramble, std::string& bytes,
                std::string& error) {
  std::string out;
  for (int n = 0; n < kLineCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    const std::uint8_t offset = orv::rec::line_offset(scramble.base, scramble.step, n);
    const std::uint32_t stored = orv::rec::stored_value(results[i], scramble.subtrahends[i]);
    const orv::rec::EncodedLine line = orv::rec::encode_line(stored, offset);
    if (!line.ok) {
      std::string bad;
      // Lists the digits this offset makes unwritable. At offset 246, digit 0 becomes 0x0A and
      // digit 3 becomes 0x0D, so both are named.
      for (int d = 0; d <= 9; ++d) {
        const unsigned char b = orv::rec::scrambled_digit(d, offset);
        if (!orv::rec::byte_is_writable(b)) {
          bad += (bad.empty() ? "" : ", ") + std::string("digit ") + std::to_string(d) +
                 " is the byte " + byte_name(b);
        }
      }
      error = "line " + std::to_string(n + 1) + ": the result " + std::to_string(results[i]) +
              " cannot be written: on this line (offset " + std::to_string(offset) + ") " + bad +
              ", which a line cannot carry, and every digit form of its stored value " +
              std::to_string(stored) + " (modulo 2^32, up to 15 digits) needs one of them";
      return false;
    }
    out.append(line.text, line.length);
    out += '\n';
  }
  bytes = std::move(out);
  return true;
}

// Notes are left out, so they never make a file count as not well-formed.
std::size_t Inspection::problem_count() const {
  std::size_t count = 0;
  for (const LineReport& l : lines) count += l.problems.size();
  return count;
}

Inspection inspect(orv::rec::TextStream& stream, const Scramble& scramble) {
  Inspection report;
  orv::rec::LineReader reader(stream);
  orv::rec::LineStore store;
  bool marker_reported = false;
  for (int n = 0; n < kLineCount; ++n) {
    LineReport& out = report.lines[static_cast<std::size_t>(n)];
    const std::uint8_t offset = orv::rec::line_offset(scramble.base, scramble.step, n);
    const orv::rec::LineRead line = reader.read(store);

    // Asked after the read, which is what can run into the marker, and reported once, at the first
    // line affected. At the end of the last line it cuts nothing off, so there it is only a note.
    if (!marker_reported && stream.ended_at_eof_marker()) {
      marker_reported = true;
      if (n == kLineCount - 1 && line.present) {
        out.notes.push_back("a byte 0x1A ends the file at the end of this line");
      } else {
        out.problems.push_back(std::string("a byte 0x1A ends the file ") +
                               (line.present ? "in this line" : "before this line") +
                               "; the lines after it read as empty");
      }
    }
    if (!line.present) out.problems.push_back("missing: the file ends before this line");
    if (line.present && line.length == 0) {
      out.problems.push_back(
          "an empty line, which orvparam never writes, so the file was "
          "edited by hand; it stores the value 0");
    }
    if (line.length > kLineCapacity) {
      out.problems.push_back("too long: " + std::to_string(line.length) +
                             " characters, of which only the first 15 are read");
    }

    // The characters that enter the value: those before the first NUL.
    std::size_t end = 0;
    while (end < line.stored && store[end] != '\0') ++end;
    if (end < line.stored) {
      out.problems.push_back("a NUL byte at character " + std::to_string(end + 1) +
                             " ends the value there; the characters after it are not read");
    }
    std::vector<std::string> bad;  // one entry for each character that is not a digit
    for (std::size_t i = 0; i < end; ++i) {
      const auto c = static_cast<unsigned char>(store[i]);
      const int digit = orv::rec::digit_of(c, offset);
      if (digit < 0 || digit > 9) {
        bad.push_back("character " + std::to_string(i + 1) + " is the byte " + byte_name(c) +
                      (c == 0x0D ? ", a CR without an LF after it," : "") +
                      " which is not a scrambled digit (it counts as " + std::to_string(digit) +
                      ")");
      }
    }
    // Five bad characters give three entries and a summary, which problem_count counts as four.
    constexpr std::size_t kListed = 3;  // beyond this many, one line says how many more
    for (std::size_t i = 0; i < bad.size() && i < kListed; ++i) out.problems.push_back(bad[i]);
    if (bad.size() > kListed) {
      out.problems.push_back("and " + std::to_string(bad.size() - kListed) +
                             " more characters that are not scrambled digits");
    }
    long long exact = 0;  // the number the digits make, without wrapping: below 2^57
    // The least significant digit comes first in the file, so the walk runs backwards: the digits
    // 3, 2, 1 build up 1, 12, 123. Characters that are not digits enter with their odd value too.
    // Testing before decrementing keeps the unsigned index from wrapping, and an empty line leaves
    // 0.
    for (std::size_t i = end; i-- > 0;) {
      exact = exact * 10 + orv::rec::digit_of(static_cast<unsigned char>(store[i]), offset);
    }
    const std::int32_t value = orv::rec::decode_line(store, sizeof(store), offset);
    const std::int32_t subtrahend = scramble.subtrahends[static_cast<std::size_t>(n)];
    out.result = orv::rec::subtract_wrapping(value, subtrahend);
    // A note and not a problem, because build_file itself writes negative stored values this way:
    // the digits 4294967294 wrap to -2.
    if (exact != value) {
      out.notes.push_back("stored value, before the subtrahend " + std::to_string(subtrahend) +
                          " is taken off: the digits make " + std::to_string(exact) +
                          ", which wraps to " + std::to_string(value) + " in 32 bits");
    }
    // Subtracting in 64 bits shows the wrap: -2147483648 less 1 is -2147483649, while the 32-bit
    // result is 2147483647.
    if (static_cast<long long>(value) - subtrahend != out.result) {
      out.notes.push_back("the subtraction of " + std::to_string(subtrahend) + " from " +
                          std::to_string(value) + " wraps to " + std::to_string(out.result));
    }
  }
  // Reads one character past the last line, so it must follow the loop. The limit is asked about
  // afterwards, since this read may be the one that reaches it.
  if (!stream.ended()) {
    const int c = stream.next();
    if (c != orv::rec::TextStream::kEnd) {
      report.file_notes.push_back("more follows the eighth line; the library ignores it");
    }
  }
  if (stream.ended_at_limit()) {
    report.file_notes.push_back(
        "a call reads the first " + std::to_string(orv::rec::TextStream::kReadLimit) +
        " bytes of a file and no more: for the library the file ends there");
  }
  return report;
}

// With OPEN_PROBLEM set, REPORT should come from inspecting an empty stream: each line then stores
// 0 and its result is 0 less the subtrahend, so a subtrahend of 5 shows -5. That text ends without
// a verdict.
std::string show_text(const std::string& name, const std::string& path,
                      const std::string& open_problem, const Inspection& report) {
  std::string out = open_problem.empty() ? path + ", as " + name + " reads it:\n"
                                         : "error: " + open_problem + "; " + name +
                                               " reads it as an empty file and returns:\n";
  for (int n = 0; n < kLineCount; ++n) {
    const LineReport& line = report.lines[static_cast<std::size_t>(n)];
    out += "line " + std::to_string(n + 1) + ": " + std::to_string(line.result) + "\n";
    // With no file at all every line is missing; the one message above says so.
    if (open_problem.empty()) {
      for (const std::string& p : line.problems) out += "  error: " + p + "\n";
    }
    for (const std::string& note : line.notes) out += "  note: " + note + "\n";
  }
  for (const std::string& note : report.file_notes) out += "note: " + note + "\n";
  if (!open_problem.empty()) return out;
  const std::size_t problems = report.problem_count();
  if (problems == 0) return out + "well-formed\n";
  return out + "not well-formed: " + std::to_string(problems) +
         (problems == 1 ? " problem\n" : " problems\n");
}

}  // namespace orv::authoring
