// Atomic replacement on Windows: GetTempFileNameA in the target's folder, write, flush,
// then rename over the target. The rename uses POSIX semantics where the system has them
// (Windows 10 1709 and later), which replace a file that calls hold open: the library's
// handles share delete access, and keep reading the old file. Elsewhere it falls back to
// MoveFileExA with MOVEFILE_REPLACE_EXISTING, which Windows refuses while the file is open,
// so that move is tried again for a while: a call holds the file only for one read.
// A file with the read-only attribute is replaced only when forced, and stays read-only.
// A reparse point in the file's place (a symbolic link, a junction) is never followed:
// both renames replace the directory entry itself, so the new file takes the link's place
// and whatever it pointed to is left as it was; its attributes are never changed either.
#include <windows.h>

#include "orv/win32_error_text.h"
#include "param_files.h"

namespace orv::authoring {
namespace {

using orv::last_error_text;

// FILE_RENAME_INFO with its Windows 10 flags, spelled out so that it does not depend on
// the headers' target version.
struct RenameInfoEx {
  DWORD flags;
  HANDLE root_directory;
  DWORD file_name_length;  // in bytes
  WCHAR file_name[MAX_PATH + 8];
};
constexpr DWORD kReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kPosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Renames the open file H to PATH with POSIX semantics; false where that is not possible.
bool posix_rename(HANDLE h, const std::string& path) {
  WCHAR wide[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) == 0) return false;
  RenameInfoEx info{};
  const wchar_t prefix[] = L"\\??\\";
  DWORD at = 0;
  for (const wchar_t* p = prefix; *p; ++p) info.file_name[at++] = *p;
  const DWORD full = GetFullPathNameW(wide, MAX_PATH, info.file_name + at, nullptr);
  if (full == 0 || full >= MAX_PATH) return false;
  info.flags = kReplaceIfExists | kPosixSemantics;
  info.file_name_length = (at + full) * sizeof(WCHAR);
  return SetFileInformationByHandle(h, kFileRenameInfoEx, &info, sizeof(info));
}

// ATTRIBUTES with the read-only attribute set or cleared. FILE_ATTRIBUTE_NORMAL stands
// for "none" and is valid only alone.
DWORD with_read_only(DWORD attributes, bool read_only) {
  attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
  if (read_only) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

}  // namespace

std::string open_folder_note(const std::string&) { return ""; }

Replaced replace_file(const std::string& path, const std::string& bytes,
                      const ReplaceOptions& options, std::string& error, ReplaceNotes& notes) {
  notes = {};
  notes.written = path;
  const bool force = options.force;
  // The read-only attribute is the file's "no write permission": refused unless forced,
  // and given to the new file when forced, as the permissions are kept on POSIX. A
  // reparse point's attributes are the link's, and the link is replaced, not kept.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  const bool read_only = attributes != INVALID_FILE_ATTRIBUTES &&
                         (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  const std::string unchanged = "; " + path + " is unchanged";
  const std::size_t slash = path.find_last_of("/\\");
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  char temp[MAX_PATH];
  if (GetTempFileNameA(dir.c_str(), "orv", 0, temp) == 0) {
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
      error = "the folder " + dir + " is not writable by you";
      return Replaced::kFolderNotWritable;
    }
    error = "cannot create a temporary file in the folder " + dir + ": " + last_error_text(code) +
            unchanged;
    return Replaced::kFailed;
  }
  // Refused only once the folder is known to be writable: were it not, --force could not
  // help, and that refusal comes first.
  if (read_only && !force) {
    DeleteFileA(temp);
    error = path + " is read-only";
    return Replaced::kReadOnly;
  }
  HANDLE h = CreateFileA(temp, GENERIC_WRITE | DELETE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = std::string("cannot open ") + temp + ": " + last_error_text() + unchanged;
    DeleteFileA(temp);
    return Replaced::kFailed;
  }
  DWORD written = 0;
  bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(h);
  if (!ok) error = std::string("cannot write ") + temp + ": " + last_error_text() + unchanged;
  // Neither rename replaces a read-only file: the attribute is taken off just before.
  if (ok && read_only && !SetFileAttributesA(path.c_str(), with_read_only(attributes, false))) {
    error =
        "cannot take the read-only attribute off " + path + ": " + last_error_text() + unchanged;
    ok = false;
  }
  const bool renamed = ok && posix_rename(h, path);
  CloseHandle(h);
  if (!ok) {
    DeleteFileA(temp);
    return Replaced::kFailed;
  }
  constexpr int kTries = 2000;  // about two seconds, one millisecond apart
  bool moved = renamed;
  for (int i = 0; i < kTries && !moved; ++i) {
    moved = MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (moved) break;
    const DWORD code = GetLastError();
    if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) break;
    Sleep(1);
  }
  if (!moved) {
    error =
        std::string("cannot move ") + temp + " to " + path + ": " + last_error_text() + unchanged;
    DeleteFileA(temp);
    if (read_only) SetFileAttributesA(path.c_str(), attributes);
    return Replaced::kFailed;
  }
  if (read_only) {
    const DWORD now = GetFileAttributesA(path.c_str());
    if (now == INVALID_FILE_ATTRIBUTES ||
        !SetFileAttributesA(path.c_str(), with_read_only(now, true))) {
      error = path + " was replaced, but cannot be made read-only again: " + last_error_text();
      return Replaced::kFailed;
    }
  }
  return Replaced::kYes;
}

}  // namespace orv::authoring
