// Access to a parameter file: open for reading without denying anyone else reading,
// writing or deleting it, read its bytes, close it. The only platform code of the library
// (param_file_posix.cpp, param_file_win32.cpp); it allocates nothing.
#ifndef ORVREC32_PARAM_FILE_H
#define ORVREC32_PARAM_FILE_H

#include <cstddef>
#include <cstdint>

namespace orv::rec {

class ParamFile {
 public:
  // Opens the file at PATH for reading. A missing file is never created, and anything
  // that is not a regular file counts as a failed open.
  explicit ParamFile(const char* path);
  ~ParamFile();
  ParamFile(const ParamFile&) = delete;
  ParamFile& operator=(const ParamFile&) = delete;

  bool is_open() const { return open_; }

  // A ReadBytes function over an open ParamFile: bytes read, 0 at the end, < 0 on error.
  static std::ptrdiff_t read(void* file, unsigned char* buffer, std::size_t capacity);

 private:
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
  bool open_ = false;
};

}  // namespace orv::rec

#endif
