// POSIX file access. O_NONBLOCK keeps open() from waiting on a FIFO at the path; fstat
// then refuses it and anything else that is not a regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "param_file.h"

namespace orv::rec {

ParamFile::ParamFile(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return;
  }
  handle_ = fd;
  open_ = true;
}

ParamFile::~ParamFile() {
  if (open_) ::close(static_cast<int>(handle_));
}

std::ptrdiff_t ParamFile::read(void* file, unsigned char* buffer, std::size_t capacity) {
  const auto* self = static_cast<const ParamFile*>(file);
  ssize_t got;
  do {
    got = ::read(static_cast<int>(self->handle_), buffer, capacity);
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace orv::rec
