// Atomic replacement on POSIX: mkstemp in the target's folder, write, fsync, rename, then
// fsync the folder, so that the rename is on disk before success is reported.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "param_files.h"

namespace orvparam {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // Linux's own limit for the links of one path

std::string mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The file PATH names once its symbolic links are followed, which need not exist: a
// dangling link names the file it would create. Each link is read relative to the folder
// that holds it, as the system reads it. False with ERROR set when the links do not end.
bool follow_links(const std::string& path, std::string& target, std::string& error) {
  fs::path p = path;
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    if (hops == kMaxLinks) {
      error = "more than " + std::to_string(kMaxLinks) + " symbolic links from " + path;
      return false;
    }
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) {
      error = "cannot read the symbolic link " + p.string() + ": " + ec.message();
      return false;
    }
    p = p.parent_path() / link;  // an absolute link replaces the whole path
  }
  target = p.string();
  return true;
}

// Flushes the folder DIR, which makes a rename in it durable. File systems that cannot
// flush a folder (EINVAL) keep their renames as they keep anything else.
bool sync_folder(const std::string& dir, std::string& reason) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  if (!ok) reason = std::strerror(errno);
  ::close(fd);
  return ok;
}

}  // namespace

Replaced replace_file(const std::string& path, const std::string& bytes, bool force,
                      std::string& error) {
  std::string target;
  if (!follow_links(path, target, error)) {
    error += "; nothing was written";
    return Replaced::kFailed;
  }
  const std::string name = target == path ? path : target + " (where " + path + " points)";
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    error = "cannot read the status of " + name + ": " + std::strerror(errno);
    return Replaced::kFailed;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    error = name + " is not a regular file; nothing was written";
    return Replaced::kFailed;
  }
  const std::size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  // The new file is made in the folder and renamed over the old one: without the right to
  // write the folder nothing can be replaced, read-only or not.
  if (::access(dir.c_str(), W_OK | X_OK) != 0 && errno == EACCES) {
    error = "the folder " + dir + " is not writable by you";
    return Replaced::kFolderNotWritable;
  }
  // In a folder with the sticky bit (such as /tmp) only the owner of a file, or of the
  // folder, may rename over it; root may too.
  struct stat folder {};
  const uid_t me = ::geteuid();
  if (exists && me != 0 && old.st_uid != me && ::stat(dir.c_str(), &folder) == 0 &&
      (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != me) {
    error = name + " belongs to another user, and its folder " + dir + " has the sticky bit " +
            "(mode " + mode_text(folder.st_mode) + "), where only a file's owner may replace it";
    return Replaced::kNotOwner;
  }
  if (exists && !force) {
    // The owner's write bit first: root may write any file, so access() alone would call
    // nothing read-only when root runs the tool.
    if ((old.st_mode & S_IWUSR) == 0) {
      error = name + " is read-only (mode " + mode_text(old.st_mode) + ")";
      return Replaced::kReadOnly;
    }
    if (::access(target.c_str(), W_OK) != 0 && errno == EACCES) {
      error = name + " is not writable by you (mode " + mode_text(old.st_mode) + ")";
      return Replaced::kReadOnly;
    }
  }
  mode_t mode = old.st_mode & 07777;
  if (!exists) {
    // umask() can only be read by setting it; the tool has one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string temp = (slash == std::string::npos ? std::string() : dir) + ".orvparam-XXXXXX";
  const int fd = ::mkstemp(temp.data());  // mode 0600 until it is set below
  if (fd < 0) {
    error = "cannot create a temporary file in the folder " + dir + ": " + std::strerror(errno) +
            "; " + name + " is unchanged";
    return Replaced::kFailed;
  }
  auto fail = [&](const char* what) {
    error = std::string(what) + " " + temp + ": " + std::strerror(errno) + "; " + name +
            " is unchanged";
    ::close(fd);
    ::unlink(temp.c_str());
    return Replaced::kFailed;
  };
  if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither the owner nor the group may be given away: the new file has the caller's.
  }
  // After fchown, which may clear the set-user-ID and set-group-ID bits.
  if (::fchmod(fd, mode) != 0) return fail("cannot set the permissions of");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    error = "cannot close " + temp + ": " + std::strerror(errno) + "; " + name + " is unchanged";
    ::unlink(temp.c_str());
    return Replaced::kFailed;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + target + ": " + std::strerror(errno) + "; " + name +
            " is unchanged";
    ::unlink(temp.c_str());
    return Replaced::kFailed;
  }
  std::string reason;
  if (!sync_folder(dir, reason)) {
    error = name + " was replaced, but its folder " + dir + " could not be flushed (" + reason +
            "): a crash now could bring back the old file";
    return Replaced::kFailed;
  }
  return Replaced::kYes;
}

}  // namespace orvparam
