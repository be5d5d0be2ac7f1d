#include <windows.h>

#include "library.h"
#include "win32_error_text.h"

namespace orvcall {

Library::~Library() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

bool Library::open(const std::string& path, std::string& error) {
  HMODULE h = LoadLibraryA(path.c_str());
  if (h == nullptr) {
    error = orv::tools::last_error_text();
    return false;
  }
  handle_ = h;
  return true;
}

RawFunction Library::by_name(const std::string& name) const {
  return reinterpret_cast<RawFunction>(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

RawFunction Library::by_ordinal(int ordinal, const std::string& /*name_of_ordinal*/) const {
  const auto id = reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(ordinal)));
  return reinterpret_cast<RawFunction>(GetProcAddress(static_cast<HMODULE>(handle_), id));
}

}  // namespace orvcall
