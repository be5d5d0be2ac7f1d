// A library loaded through the platform loader: dlopen/dlsym, or LoadLibrary and
// GetProcAddress on Windows. The only platform code of the host program.
#ifndef ORVCALL_LIBRARY_H
#define ORVCALL_LIBRARY_H

#include <string>
#include <string_view>

#include "orv/invoke.h"

namespace orvcall {

using orv::RawFunction;

class Library {
 public:
  Library() = default;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  ~Library();

  // Loads the library at PATH; on failure returns false and sets ERROR.
  bool open(const std::string& path, std::string& error);
  // The export called NAME, or nullptr.
  RawFunction by_name(const std::string& name) const;
  // The export at ORDINAL, or nullptr. Where the platform has no ordinals, NAME_OF_ORDINAL
  // (the table's name for that ordinal) is looked up instead.
  RawFunction by_ordinal(int ordinal, const std::string& name_of_ordinal) const;

 private:
  void* handle_ = nullptr;
};

// Sets the x87 precision control of the calling thread to 53 or 64 bits. Returns false
// where there is no x87 unit to set (anything but 32-bit x86).
bool set_x87_precision(int bits);
// The x87 precision control of the calling thread in bits (24, 53 or 64), or 0 where there
// is no x87 unit in use.
int x87_precision();

}  // namespace orvcall

#endif
