// Whether a path the host program was given names a file it may open: a FIFO would block
// the open (and the loader's), a folder or a device is no case file and no library.
#ifndef ORVCALL_FILE_KIND_H
#define ORVCALL_FILE_KIND_H

#include <filesystem>
#include <string>
#include <system_error>

namespace orvcall {

// Why PATH, links followed, is not a regular file: "it is a folder", "it is not a regular
// file"; "" for a regular file and for a path where nothing is, whose open says why.
inline std::string not_a_regular_file(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(path), ec);
  if (std::filesystem::is_directory(status)) return "it is a folder";
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return "it is not a regular file";
  }
  return "";
}

}  // namespace orvcall

#endif
