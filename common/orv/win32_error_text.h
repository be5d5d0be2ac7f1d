// The text Windows gives for an error, by default the last one, with the number: "The
// specified module could not be found. (error 126)". Shared by the Windows files of the
// tools, the benchmark and the parameter-file writer.
#ifndef ORV_WIN32_ERROR_TEXT_H
#define ORV_WIN32_ERROR_TEXT_H

#include <windows.h>

#include <string>

namespace orv {

inline std::string last_error_text(DWORD code = GetLastError()) {
  char* text = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string out = text ? text : "";
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) {
    out.pop_back();
  }
  if (out.empty()) return "error " + std::to_string(code);
  return out + " (error " + std::to_string(code) + ")";
}

}  // namespace orv

#endif
