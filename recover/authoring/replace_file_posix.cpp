// File replacement on POSIX, relative to open folders. The path is walked one component at
// a time with O_NOFOLLOW, and each symbolic link on the way is judged before it is
// followed; the file is then written as an unnamed temporary file in its folder
// (O_TMPFILE), or a named one where the file system has none, linked or renamed over the
// old one with linkat/renameat on the folder's descriptor, and the folder flushed.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "param_files.h"

namespace orv::authoring {
namespace {

constexpr int kMaxLinks = 40;  // Linux's own limit for the links of one path
// The temporary files: the prefix and six letters or digits, as mkstemp makes them.
constexpr std::string_view kTempPrefix = ".orvparam-";
constexpr std::size_t kTempLetters = 6;
// Folder entries looked at, at most, for temporary files that killed writers left.
constexpr int kMaxEntriesScanned = 10000;

#ifdef O_PATH
constexpr int kSearchOnly = O_PATH;  // a folder that may be searched but not listed
#else
constexpr int kSearchOnly = O_RDONLY;
#endif

std::string why() { return std::strerror(errno); }

std::string mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string user_name(uid_t uid) {
  char buffer[4096];
  passwd entry{};
  passwd* found = nullptr;
  const std::string number = "uid " + std::to_string(uid);
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
    return number;
  }
  return std::string(found->pw_name) + " (" + number + ")";
}

std::string group_name(gid_t gid) {
  char buffer[4096];
  group entry{};
  group* found = nullptr;
  const std::string number = "gid " + std::to_string(gid);
  if (::getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
    return number;
  }
  return std::string(found->gr_name) + " (" + number + ")";
}

// A file descriptor, closed at the end of its scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

Fd open_at(int at, const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(at, name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return Fd(fd);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Users other than its owner may write the folder: a link in it may be anybody's.
bool open_to_others(const struct stat& folder) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::string folder_note(const std::string& shown, const struct stat& folder) {
  if ((folder.st_mode & S_IWOTH) != 0) {
    return "the folder " + shown + " is writable by all users (mode " + mode_text(folder.st_mode) +
           "): any of them can replace the parameters a host reads there";
  }
  if ((folder.st_mode & S_IWGRP) != 0) {
    return "the folder " + shown + " is writable by the group " + group_name(folder.st_gid) +
           " (mode " + mode_text(folder.st_mode) +
           "): any member can replace the parameters a host reads there";
  }
  return "";
}

// The kernel's protected_symlinks rule, whatever the system's setting: a link is followed
// when the user who follows it owns it, when the owner of its folder does, or when nobody
// but the folder's owner may write the folder and so nobody else can have put it there.
bool may_follow(const struct stat& link, const struct stat& folder) {
  return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid || !open_to_others(folder);
}

// Where a path leads: the folder that holds its last component, open for searching, and
// that component, found by walking the path with every link judged on the way.
struct Place {
  Fd folder;
  std::string shown;  // the folder as messages name it, with its trailing '/'; "" for "."
  std::string name;
  bool followed = false;  // the path's last component was a link, and it was followed
  bool exists = false;
  struct stat file {};  // the last component's status, when it exists: never a link
};

std::string shown_folder(const std::string& shown) { return shown.empty() ? "." : shown; }

// Pushes the components of TEXT onto TODO, the first one last, so that it comes next;
// empty components go, and so does "." except as the last.
void push_components(std::vector<std::string>& todo, const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t slash = std::min(text.find('/', start), text.size());
    parts.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  for (std::size_t i = parts.size(); i-- > 0;) {
    const bool last = i + 1 == parts.size();
    if (parts[i].empty() || (parts[i] == "." && !last)) continue;
    todo.push_back(parts[i]);
  }
}

Replaced walk(const std::string& path, Place& place, ReplaceNotes& notes, std::string& error) {
  const std::string nothing = "; nothing was written";
  if (path.empty() || path.back() == '/') {
    error = path + " is not a regular file" + nothing;
    return Replaced::kFailed;
  }
  auto start_at = [&](bool absolute) {
    place.folder = open_at(AT_FDCWD, absolute ? "/" : ".", kSearchOnly | O_DIRECTORY);
    place.shown.assign(absolute ? 1 : 0, '/');  // "/" or ""
    if (!place.folder.ok())
      error = "cannot open the folder " + shown_folder(place.shown) + ": " + why();
    return place.folder.ok();
  };
  if (!start_at(path.front() == '/')) return Replaced::kFailed;
  std::vector<std::string> todo;
  push_components(todo, path);
  int links = 0;
  while (!todo.empty()) {
    const std::string part = todo.back();
    todo.pop_back();
    const bool last = todo.empty();
    const std::string shown = place.shown + part;
    struct stat folder {};
    if (last && ::fstat(place.folder.get(), &folder) == 0) {
      if (std::string note = folder_note(shown_folder(place.shown), folder); !note.empty()) {
        if (notes.open_folders.empty() || notes.open_folders.back() != note) {
          notes.open_folders.push_back(std::move(note));
        }
      }
    }
    struct stat st {};
    if (::fstatat(place.folder.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {  // a new file
        place.name = part;
        return Replaced::kYes;
      }
      error = "cannot read the status of " + shown + ": " + why() + nothing;
      return Replaced::kFailed;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) {
        error = "more than " + std::to_string(kMaxLinks) + " symbolic links from " + path + nothing;
        return Replaced::kFailed;
      }
      char target[4096];
      const ssize_t n = ::readlinkat(place.folder.get(), part.c_str(), target, sizeof target);
      if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) {
        error = "cannot read the symbolic link " + shown + ": " +
                (n < 0 ? why() : std::string("its target is too long")) + nothing;
        return Replaced::kFailed;
      }
      const std::string to(target, static_cast<std::size_t>(n));
      if (::fstat(place.folder.get(), &folder) != 0) {
        error = "cannot read the status of the folder " + shown_folder(place.shown) + ": " + why() +
                nothing;
        return Replaced::kFailed;
      }
      if (!may_follow(st, folder)) {
        error = shown + " is a symbolic link to " + to + ", owned by " + user_name(st.st_uid) +
                ", in the folder " + shown_folder(place.shown) + " (mode " +
                mode_text(folder.st_mode) + ", owner " + user_name(folder.st_uid) +
                ") that other users may write: such a link is followed only when it belongs to "
                "you or to the folder's owner";
        return Replaced::kUntrustedLink;
      }
      if (last) place.followed = true;
      if (to.front() == '/' && !start_at(true)) return Replaced::kFailed;
      push_components(todo, to);
      if (last && (todo.empty() || to.back() == '/')) {  // a folder in the file's place
        error = shown + " is not a regular file" + nothing;
        return Replaced::kFailed;
      }
      continue;
    }
    if (last) {
      place.name = part;
      place.exists = true;
      place.file = st;
      return Replaced::kYes;
    }
    if (!S_ISDIR(st.st_mode)) {
      error = shown + " is not a folder" + nothing;
      return Replaced::kFailed;
    }
    // O_NOFOLLOW: a link put in its place since the status was read is not entered.
    Fd next = open_at(place.folder.get(), part.c_str(), kSearchOnly | O_DIRECTORY | O_NOFOLLOW);
    if (!next.ok()) {
      error = "cannot enter the folder " + shown + ": " + why() + nothing;
      return Replaced::kFailed;
    }
    place.folder = std::move(next);
    place.shown = shown + "/";
  }
  error = path + " is not a regular file" + nothing;
  return Replaced::kFailed;
}

// NAME is one of this writer's temporary files.
bool is_temp_name(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempLetters || !name.starts_with(kTempPrefix)) {
    return false;
  }
  for (const char c : name.substr(kTempPrefix.size())) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

std::string temp_name() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kTempLetters] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // No entropy yet: the time and the process are unique enough, since O_EXCL decides.
    const auto mix = static_cast<unsigned long long>(std::time(nullptr)) * 1000003u +
                     static_cast<unsigned long long>(::getpid()) * 7919u +
                     static_cast<unsigned long long>(::clock());
    for (std::size_t i = 0; i < kTempLetters; ++i)
      random[i] ^= static_cast<unsigned char>(mix >> (8 * i));
  }
  std::string name(kTempPrefix);
  for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
  return name;
}

// Removes the temporary files of this writer in FOLDER that a killed writer left: files
// of the writer's pattern, regular, owned by the user who writes now, and held by no live
// writer (each holds a lock on its own while it writes). Links are never followed, and
// only a file still under the name it was examined by is removed.
void remove_stale_temps(int folder) {
  Fd listing = open_at(folder, ".", O_RDONLY | O_DIRECTORY);
  if (!listing.ok()) return;
  DIR* entries = ::fdopendir(listing.get());
  if (entries == nullptr) return;
  listing.release();  // the listing closes it
  const uid_t me = ::geteuid();
  int seen = 0;
  while (const dirent* e = ::readdir(entries)) {
    if (++seen > kMaxEntriesScanned) break;
    if (!is_temp_name(e->d_name)) continue;
    struct stat st {};
    if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != me) {
      continue;
    }
    Fd file = open_at(folder, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat held {};
    if (!file.ok() || ::fstat(file.get(), &held) != 0 || !same_file(held, st) ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      continue;  // gone, changed, or a live writer's
    }
    struct stat now {};
    if (::fstatat(folder, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && same_file(now, held)) {
      ::unlinkat(folder, e->d_name, 0);
    }
  }
  ::closedir(entries);
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes the folder FD, which makes a link or rename in it durable. File systems that
// cannot flush a folder (EINVAL) keep their renames as they keep anything else.
bool sync_folder(int fd, std::string& reason) {
  if (::fsync(fd) == 0 || errno == EINVAL) return true;
  reason = why();
  return false;
}

// A temporary file in FOLDER that holds the new bytes, locked while it exists so that no
// other writer's clean-up takes it: unnamed where the file system can (NAME empty until it
// is linked), else under a fresh name of the writer's pattern.
struct Temp {
  Fd fd;
  std::string name;
};

Fd open_unnamed(int folder) {
#ifdef O_TMPFILE
  return open_at(folder, ".", O_TMPFILE | O_WRONLY, 0600);
#else
  static_cast<void>(folder);
  errno = EOPNOTSUPP;
  return Fd();
#endif
}

// A new named temporary file, locked, and still under its name once locked: a clean-up
// that took it between the two has removed the name, and another is tried.
bool open_named(int folder, Temp& temp) {
  for (int tries = 0; tries < 100; ++tries) {
    temp.name = temp_name();
    temp.fd = open_at(folder, temp.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!temp.fd.ok()) {
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat held {
    }, named{};
    if (::flock(temp.fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(temp.fd.get(), &held) == 0 &&
        ::fstatat(folder, temp.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(held, named)) {
      return true;
    }
  }
  errno = EEXIST;
  return false;
}

// Gives the unnamed file FD the name NAME in FOLDER, which must not exist. Through
// /proc/self/fd, which any user may link from; AT_EMPTY_PATH needs a privilege.
bool link_unnamed(int fd, int folder, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace

std::string open_folder_note(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return folder_note(dir, st);
}

Replaced replace_file(const std::string& path, const std::string& bytes,
                      const ReplaceOptions& options, std::string& error, ReplaceNotes& notes) {
  notes = {};
  Place place;
  if (const Replaced walked = walk(path, place, notes, error); walked != Replaced::kYes) {
    return walked;
  }
  const std::string target = place.shown + place.name;
  const std::string name = place.followed ? target + " (where " + path + " points)" : path;
  const std::string dir = shown_folder(place.shown);
  const struct stat& old = place.file;
  if (place.exists && !S_ISREG(old.st_mode)) {
    error = name + " is not a regular file; nothing was written";
    return Replaced::kFailed;
  }
  const int at = place.folder.get();
  // The new file is made in the folder and renamed over the old one: without the right to
  // write the folder nothing can be replaced, read-only or not.
  if (::faccessat(at, ".", W_OK | X_OK, 0) != 0 && errno == EACCES) {
    error = "the folder " + dir + " is not writable by you";
    return Replaced::kFolderNotWritable;
  }
  // In a folder with the sticky bit (such as /tmp) only the owner of a file, or of the
  // folder, may rename over it; root may too.
  struct stat folder {};
  const uid_t me = ::geteuid();
  if (place.exists && me != 0 && old.st_uid != me && ::fstat(at, &folder) == 0 &&
      (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != me) {
    error = name + " belongs to another user, and its folder " + dir + " has the sticky bit " +
            "(mode " + mode_text(folder.st_mode) + "), where only a file's owner may replace it";
    return Replaced::kNotOwner;
  }
  if (place.exists && !options.force) {
    // The owner's write bit first: root may write any file, so access() alone would call
    // nothing read-only when root runs the tool.
    if ((old.st_mode & S_IWUSR) == 0) {
      error = name + " is read-only (mode " + mode_text(old.st_mode) + ")";
      return Replaced::kReadOnly;
    }
    if (::faccessat(at, place.name.c_str(), W_OK, 0) != 0 && errno == EACCES) {
      error = name + " is not writable by you (mode " + mode_text(old.st_mode) + ")";
      return Replaced::kReadOnly;
    }
  }
  const mode_t mode = options.mode >= 0 ? static_cast<mode_t>(options.mode & 07777)
                      : place.exists    ? old.st_mode & 07777
                                        : static_cast<mode_t>(kNewFileMode);

  // Listing and flushing need the folder open for reading, not only for searching.
  Fd listed = open_at(at, ".", O_RDONLY | O_DIRECTORY);
  if (!listed.ok()) {
    error = "cannot open the folder " + dir + ": " + why() + "; nothing was written";
    return Replaced::kFailed;
  }
  remove_stale_temps(listed.get());

  const std::string unchanged = "; " + name + " is unchanged";
  Temp temp;
  auto fail = [&](const std::string& what) {
    error = what + " " + dir + ": " + why() + unchanged;
    if (!temp.name.empty()) ::unlinkat(at, temp.name.c_str(), 0);
    return Replaced::kFailed;
  };
  // The bytes into the temporary file, with the old file's owner and group where they may be
  // given, and the mode set on the file itself, never through the process's umask; after
  // fchown, which may clear the set-user-ID and set-group-ID bits. "" or what failed.
  auto fill = [&]() -> std::string {
    const int fd = temp.fd.get();
    if (place.exists && ::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Neither may be given away: the new file has the caller's.
    }
    if (::fchmod(fd, mode) != 0) return "cannot set the permissions of a temporary file in";
    if (!write_all(fd, bytes)) return "cannot write a temporary file in";
    if (::fsync(fd) != 0) return "cannot flush a temporary file in";
    return "";
  };

  bool in_place = false;
  temp.fd = open_unnamed(at);
  if (temp.fd.ok() && ::flock(temp.fd.get(), LOCK_EX | LOCK_NB) != 0) temp = Temp();
  if (temp.fd.ok()) {
    if (const std::string failed = fill(); !failed.empty()) return fail(failed);
    // A new file appears under its name whole; an old one is replaced by a rename from a
    // name the file has for a moment only.
    in_place = !place.exists && link_unnamed(temp.fd.get(), at, place.name);
    bool linked = in_place;
    for (int tries = 0; !linked && tries < 100; ++tries) {
      temp.name = temp_name();
      linked = link_unnamed(temp.fd.get(), at, temp.name);
      if (!linked && errno != EEXIST) break;
    }
    if (!linked) temp = Temp();  // no way to name it: a named file instead
  }
  if (!temp.fd.ok()) {
    if (!open_named(at, temp)) return fail("cannot create a temporary file in the folder");
    if (const std::string failed = fill(); !failed.empty()) return fail(failed);
  }
  if (!in_place && ::renameat(at, temp.name.c_str(), at, place.name.c_str()) != 0) {
    const std::string reason = why();
    ::unlinkat(at, temp.name.c_str(), 0);
    error =
        "cannot rename " + place.shown + temp.name + " to " + target + ": " + reason + unchanged;
    return Replaced::kFailed;
  }
  temp.fd.reset();

  notes.written = place.followed ? target : path;
  if ((mode & S_IROTH) == 0) {
    notes.unreadable = "other users may not read " + notes.written + " (mode " + mode_text(mode) +
                       "): a host that runs as one of them reads it as a missing file";
  }
  std::string reason;
  if (!sync_folder(listed.get(), reason)) {
    error = name + " was replaced, but its folder " + dir + " could not be flushed (" + reason +
            "): a crash now could bring back the old file";
    return Replaced::kFailed;
  }
  return Replaced::kYes;
}

}  // namespace orv::authoring
