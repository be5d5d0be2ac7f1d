#include <dlfcn.h>

#include <cstring>

#include "file_kind.h"
#include "library.h"

namespace orvcall {

Library::~Library() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool Library::open(const std::string& path, std::string& error) {
  // A bare file name means the file here, not a search of the loader's path.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // Refused before dlopen, which would wait for a writer on a FIFO.
  error = not_a_regular_file(file);
  if (!error.empty()) return false;
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : "the loader gave no reason";
    return false;
  }
  return true;
}

RawFunction Library::by_name(const std::string& name) const {
  void* p = dlsym(handle_, name.c_str());
  RawFunction f = nullptr;
  static_assert(sizeof f == sizeof p);
  std::memcpy(&f, &p, sizeof f);
  return f;
}

RawFunction Library::by_ordinal(int /*ordinal*/, const std::string& name_of_ordinal) const {
  return by_name(name_of_ordinal);
}

}  // namespace orvcall
