// Atomic replacement on Windows: GetTempFileNameA in the target's folder, write, flush,
// then MoveFileExA with MOVEFILE_REPLACE_EXISTING. The library opens parameter files
// sharing delete access, so the move succeeds while a call has the old file open.
#include <windows.h>

#include "param_files.h"

namespace orvparam {
namespace {

std::string last_error_text() {
  // Read before any other call, since FormatMessageA and LocalFree can change the last error.
  const DWORD code = GetLastError();
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string out = text ? text : "";
  if (text) LocalFree(text);
  // System messages end in a line break: "Access is denied.\r\n" with code 5 becomes "Access is
  // denied. (error 5)".
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) {
    out.pop_back();
  }
  return out + " (error " + std::to_string(code) + ")";
}

}  // namespace

bool replace_file(const std::string& path, const std::string& bytes, std::string& error) {
  // Either separator counts, and the last one stays in dir: "conf\a.prm" gives "conf\", a bare
  // "a.prm" gives ".".
  const std::size_t slash = path.find_last_of("/\\");
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  char temp[MAX_PATH];
  // With 0 as the number, the call picks an unused name and creates the empty file, so each later
  // failure has to delete it.
  if (GetTempFileNameA(dir.c_str(), "orv", 0, temp) == 0) {
    error = "cannot create a temporary file in the folder " + dir + ": " + last_error_text();
    return false;
  }
  HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = std::string("cannot open ") + temp + ": " + last_error_text();
    DeleteFileA(temp);
    return false;
  }
  DWORD written = 0;
  // A size beyond 32 bits is cut by the cast, so written cannot match it and the replacement fails
  // with the old file untouched.
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size() && FlushFileBuffers(h);
  if (!ok) error = std::string("cannot write ") + temp + ": " + last_error_text();
  // The handle shares nothing, so it must be closed before the move or the delete can succeed.
  CloseHandle(h);
  if (!ok) {
    DeleteFileA(temp);
    return false;
  }
  if (!MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = std::string("cannot move ") + temp + " to " + path + ": " + last_error_text();
    DeleteFileA(temp);
    return false;
  }
  return true;
}

}  // namespace orvparam
