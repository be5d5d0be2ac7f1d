// A library loaded through the platform loader: dlopen/dlsym (library_posix.cpp), or
// LoadLibrary and GetProcAddress on Windows (library_win32.cpp); the build picks one.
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

}  // namespace orvcall

#endif
