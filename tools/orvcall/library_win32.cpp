/*
 * Loads a DLL and looks up its exports on Windows, and explains a failed load in terms of where
 * the loader looked. open turns away folders and other non-files, then loads, and on failure
 * passes the error code to load_error, which words the two common causes itself and leaves the
 * rest to the system's text. The handle that open stores serves both lookups and is released by
 * the destructor.
 */
#include <windows.h>

#include "file_kind.h"
#include "library.h"
#include "orv/win32_error_text.h"

namespace orvcall {
namespace {

// The folder of orvcall.exe, and the current folder, for a message.
std::string folder_of_program() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A full buffer means the path was cut short, and it is dropped. The result keeps its last
  // separator, as in "C:\tools\", and is empty when there is no path.
  std::string out(path, n < MAX_PATH ? n : 0);
  return out.substr(0, out.find_last_of("\\/") + 1);
}
std::string current_folder() {
  char path[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, path);
  // Zero is a failure, and a count of MAX_PATH or more is the size that would have been needed,
  // with no usable path in the buffer.
  return n != 0 && n < MAX_PATH ? std::string(path, n) : std::string(".");
}

// What the loader's error means for the library at PATH, with where it looked. The
// system's own texts say neither ("Module not found.") and one leaves a "%1" unfilled.
std::string load_error(const std::string& path, DWORD code) {
  const std::string number = " (error " + std::to_string(code) + ")";
  if (code == ERROR_BAD_EXE_FORMAT) {
    return "it is not a Windows DLL for this process, most likely a DLL of the other bitness "
           "(this orvcall.exe is " +
           std::to_string(8 * sizeof(void*)) +
           "-bit; the win32 and win64 builds each have their own), or no Windows DLL at all" +
           number;
  }
  if (code == ERROR_MOD_NOT_FOUND) {
    // The loader gives the same code for a missing DLL and for a missing dependency of it; whether
    // the file exists tells them apart.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return "the file is there, but a DLL that it needs was not found beside orvcall.exe (" +
             folder_of_program() + "), in the system folders or on PATH" + number;
    }
    const std::string search = "beside orvcall.exe (" + folder_of_program() +
                               "), in the system folders, in the current folder (" +
                               current_folder() + ") and on PATH";
    // Only a name without separator or drive colon is searched for in the folders listed, so the
    // two messages differ.
    if (path.find_first_of("\\/:") == std::string::npos) {
      return "no such DLL: it was looked for " + search + number;
    }
    const bool absolute =
        path.starts_with('\\') || path.starts_with('/') || (path.size() > 1 && path[1] == ':');
    return "no such file: it was looked for at the path given" +
           (absolute ? std::string() : ", from the current folder") +
           "; a bare file name would be looked for " + search + number;
  }
  return orv::last_error_text(code);
}

}  // namespace

Library::~Library() {
  // A moved-from Library has a null handle, so the DLL is freed once.
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

bool Library::open(const std::string& path, std::string& error) {
  // Refused before LoadLibrary: a folder or a pipe is no DLL.
  error = not_a_regular_file(path);
  if (!error.empty()) return false;
  HMODULE h = LoadLibraryA(path.c_str());
  if (h == nullptr) {
    // The error code is fetched before any other system call can replace it.
    error = load_error(path, GetLastError());
    return false;
  }
  handle_ = h;
  return true;
}

RawFunction Library::by_name(const std::string& name) const {
  return reinterpret_cast<RawFunction>(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

RawFunction Library::by_ordinal(int ordinal, const std::string& /*name_of_ordinal*/) const {
  // GetProcAddress takes an ordinal in place of the name pointer, in the low 16 bits with the rest
  // zero: ordinal 7 is passed as the pointer value 7.
  const auto id = reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(ordinal)));
  return reinterpret_cast<RawFunction>(GetProcAddress(static_cast<HMODULE>(handle_), id));
}

}  // namespace orvcall
