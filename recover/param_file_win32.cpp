// Windows file access: CreateFileA with OPEN_EXISTING, so a missing file is never
// created, sharing read, write and delete so that a writer may replace the file while a
// call has it open.
#include <windows.h>

#include "param_file.h"

namespace orv::rec {

ParamFile::ParamFile(const char* path) {
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  open_ = true;
}

ParamFile::~ParamFile() {
  if (open_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::ptrdiff_t ParamFile::read(void* file, unsigned char* buffer, std::size_t capacity) {
  const auto* self = static_cast<const ParamFile*>(file);
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(self->handle_), buffer, static_cast<DWORD>(capacity), &got,
                nullptr)) {
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

}  // namespace orv::rec
