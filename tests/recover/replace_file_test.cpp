// The parameter tool's file replacement: what the new file keeps of the old one, links,
// and the refusal of a read-only file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "param_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using orv::authoring::Replaced;

const std::string kOld = "old bytes\n";
const std::string kNew = "the new bytes\n";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Everything in folder DIR, temporary files included.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

#ifdef _WIN32
int process_id() { return static_cast<int>(GetCurrentProcessId()); }
#else
int process_id() { return static_cast<int>(::getpid()); }

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}
#endif

// A folder of its own for each test, in the system's temporary folder.
class FileReplacement : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("orvparam-" + test + "-" + std::to_string(process_id()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Windows deletes no read-only file.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir_, ec)) {
      if (!e.is_symlink()) {
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
      }
    }
    fs::remove_all(dir_, ec);
  }

  // The folders real/ and links/ of the test's folder, made empty, with real/p.dat
  // holding kOld.
  std::pair<fs::path, fs::path> real_and_links() {
    const fs::path real = dir_ / "real", links = dir_ / "links";
    fs::remove_all(real);
    fs::remove_all(links);
    fs::create_directories(real);
    fs::create_directories(links);
    write_file(real / "p.dat", kOld);
    return {real, links};
  }

  Replaced replace(const fs::path& p, bool force = false) {
    error_.clear();
    return orv::authoring::replace_file(p.string(), kNew, force, error_);
  }

  fs::path dir_;
  std::string error_;
  orv::authoring::ReplaceNotes notes_;
};

TEST_F(FileReplacement, WritesAnOldOrNewFileAndLeavesNoTemporaryFile) {
  for (const bool exists : {false, true}) {
    const fs::path p = dir_ / "scanfu21.dat";
    fs::remove(p);
    if (exists) write_file(p, kOld);
    EXPECT_EQ(replace(p), Replaced::kYes) << error_;
    EXPECT_EQ(read_file(p), kNew);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"scanfu21.dat"});
  }
}

// A read-only file is refused, untouched; --force replaces it, and it stays read-only.
TEST_F(FileReplacement, RefusesAReadOnlyFileUnlessForced) {
#ifdef _WIN32
  const int modes[] = {0};  // the read-only attribute; Windows has no modes
#else
  // Tests run as root too, who may write all of them: no owner write bit is what counts.
  const int modes[] = {0444, 0400, 0555, 0464};
#endif
  const fs::path p = dir_ / "scanfu22.dat";
  for (const int mode : modes) {
    SCOPED_TRACE(mode);
    write_file(p, kOld);
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesA(p.string().c_str(), FILE_ATTRIBUTE_READONLY));
    auto state = [&] { return GetFileAttributesA(p.string().c_str()) & FILE_ATTRIBUTE_READONLY; };
#else
    ASSERT_EQ(::chmod(p.c_str(), static_cast<mode_t>(mode)), 0);
    auto state = [&] { return mode_of(p); };
#endif
    const auto before = state();
    EXPECT_EQ(replace(p), Replaced::kReadOnly);
    EXPECT_NE(error_.find("read-only"), std::string::npos) << error_;
    EXPECT_EQ(read_file(p), kOld);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"scanfu22.dat"});

    EXPECT_EQ(replace(p, true), Replaced::kYes) << error_;
    EXPECT_EQ(read_file(p), kNew);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"scanfu22.dat"});
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
  }
}

#ifndef _WIN32

// A new file is readable by all whatever the umask, which the writer never reads or sets;
// a mode asked for is the file's whether or not it existed, and one that other users cannot
// read is noted.
TEST_F(FileReplacement, ANewFileIsReadableByAllWhateverTheUmask) {
  const struct {
    mode_t umask;
    bool existed;  // with mode 0600
    int asked;     // the options' mode, or -1
    mode_t mode;
  } cases[] = {{022, false, -1, 0644},  {077, false, -1, 0644}, {0, false, -1, 0644},
               {0277, false, -1, 0644}, {077, true, -1, 0600},  {077, false, 0640, 0640},
               {022, true, 0604, 0604}, {022, true, 0444, 0444}};
  const mode_t saved = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.umask) + " " + std::to_string(c.asked));
    const fs::path p = dir_ / "scanfu23.dat";
    fs::remove(p);
    if (c.existed) {
      write_file(p, kOld);
      ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
    }
    ::umask(c.umask);
    notes_ = {};
    const Replaced done =
        orv::authoring::replace_file(p.string(), kNew, {false, c.asked}, error_, notes_);
    EXPECT_EQ(::umask(022), c.umask);
    EXPECT_EQ(done, Replaced::kYes) << error_;
    EXPECT_EQ(mode_of(p), c.mode) << std::oct << "umask " << c.umask;
    EXPECT_EQ(notes_.unreadable.empty(), (c.mode & S_IROTH) != 0) << notes_.unreadable;
  }
  ::umask(saved);
}

// The umask is 022 throughout: modes it would not give show that the old mode is kept.
TEST_F(FileReplacement, KeepsTheModeOfTheFileItReplaces) {
  const mode_t saved = ::umask(022);
  for (const mode_t mode : {0600, 0640, 0660, 0666, 0604, 0755}) {
    const fs::path p = dir_ / "scanfu24.dat";
    write_file(p, kOld);
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    EXPECT_EQ(replace(p), Replaced::kYes) << error_;
    EXPECT_EQ(mode_of(p), mode) << std::oct << mode;
  }
  ::umask(saved);
}

TEST_F(FileReplacement, KeepsTheOwnerAndGroupWhereTheCallerMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to someone else";
  const fs::path p = dir_ / "scanfu21.dat";
  write_file(p, kOld);
  ASSERT_EQ(::chown(p.c_str(), 4321, 4322), 0);
  EXPECT_EQ(replace(p), Replaced::kYes) << error_;
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
}

// Through a link the file it points to is replaced, beside itself; the links stay links.
TEST_F(FileReplacement, ReplacesTheFileALinkPointsTo) {
  const struct {
    const char* name;
    const char* target;    // of links/p.dat; links/q.dat points to ../real/p.dat
    const char* replaced;  // in real/
  } cases[] = {
      {"relative link to another folder", "../real/p.dat", "p.dat"},
      {"absolute link", nullptr, "p.dat"},
      {"link to a link", "q.dat", "p.dat"},
      {"link to a file that does not exist yet", "../real/new.dat", "new.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [real, links] = real_and_links();
    ASSERT_EQ(::chmod((real / "p.dat").c_str(), 0640), 0);
    const fs::path target = c.target ? fs::path(c.target) : real / "p.dat";
    fs::create_symlink(target, links / "p.dat");
    fs::create_symlink("../real/p.dat", links / "q.dat");

    EXPECT_EQ(replace(links / "p.dat"), Replaced::kYes) << error_;
    EXPECT_EQ(read_file(real / c.replaced), kNew);
    EXPECT_TRUE(fs::is_symlink(links / "p.dat"));
    EXPECT_EQ(fs::read_symlink(links / "p.dat"), target);
    EXPECT_EQ(fs::read_symlink(links / "q.dat"), "../real/p.dat");
    if (std::string(c.replaced) == "p.dat") {
      EXPECT_EQ(mode_of(real / "p.dat"), 0640u);
      EXPECT_EQ(names_in(real), std::set<std::string>{"p.dat"});
    } else {
      EXPECT_EQ(read_file(real / "p.dat"), kOld);
      EXPECT_EQ(names_in(real), (std::set<std::string>{"p.dat", "new.dat"}));
    }
    EXPECT_EQ(names_in(links), (std::set<std::string>{"p.dat", "q.dat"}));
  }
}

TEST_F(FileReplacement, RefusesWhatIsNotAFile) {
  fs::create_directories(dir_ / "folder.dat");
  fs::create_symlink("b.dat", dir_ / "a.dat");
  fs::create_symlink("a.dat", dir_ / "b.dat");
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"folder.dat", "is not a regular file"}, {"a.dat", "symbolic links"}};
  for (const auto& c : cases) {
    EXPECT_EQ(replace(dir_ / c.name), Replaced::kFailed) << c.name;
    EXPECT_NE(error_.find(c.message), std::string::npos) << error_;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.dat"));
  EXPECT_EQ(names_in(dir_), (std::set<std::string>{"folder.dat", "a.dat", "b.dat"}));
}

// Links as the kernel's protected_symlinks rule has them, whatever the system's setting:
// followed when the writer owns the link, when the folder's owner does, or when no one but
// that owner may write the folder; otherwise refused with nothing written. The writer is
// this process (root) or a child that runs as nobody; the links and folders are given
// away with lchown and chown, which only root may do.
TEST_F(FileReplacement, FollowsALinkOnlyWhereTheKernelsRuleWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "the links of other users need root to make them";
  constexpr uid_t kRoot = 0, kNobody = 65534, kDaemon = 1;
  enum class Link { kToFile, kDangling, kFolderOnTheWay };
  const struct {
    const char* name;
    uid_t writer, folder_owner;
    mode_t folder_mode;
    uid_t link_owner;
    Link link;
    bool followed;
  } cases[] = {
      {"another's link in a sticky folder of all", kRoot, kRoot, 01777, kNobody, Link::kToFile,
       false},
      {"another's dangling link there", kRoot, kRoot, 01777, kNobody, Link::kDangling, false},
      {"another's link to a folder on the way", kRoot, kRoot, 01777, kNobody, Link::kFolderOnTheWay,
       false},
      {"another's link in a folder of the group", kRoot, kRoot, 0775, kNobody, Link::kToFile,
       false},
      {"another's link in a folder of all, not sticky", kRoot, kRoot, 0777, kNobody, Link::kToFile,
       false},
      {"the writer's own link", kRoot, kRoot, 01777, kRoot, Link::kToFile, true},
      {"the folder owner's link", kRoot, kNobody, 01777, kNobody, Link::kToFile, true},
      {"another's link in a private folder", kRoot, kRoot, 0755, kNobody, Link::kToFile, true},
      {"another's link to a folder on the way, in a private folder", kRoot, kRoot, 0755, kNobody,
       Link::kFolderOnTheWay, true},
      {"another's dangling link in a private folder", kRoot, kRoot, 0755, kNobody, Link::kDangling,
       true},
      {"as nobody: the folder owner's link", kNobody, kRoot, 01777, kRoot, Link::kToFile, true},
      {"as nobody: a third user's link", kNobody, kDaemon, 01777, kRoot, Link::kToFile, false},
      {"as nobody: its own link", kNobody, kDaemon, 01777, kNobody, Link::kToFile, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [real, links] = real_and_links();
    // real/ may be written by anyone, so that the writer may replace its file once the
    // link leads there.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(real.c_str(), 0777), 0);
    ASSERT_EQ(::chown((real / "p.dat").c_str(), c.writer, c.writer), 0);
    ASSERT_EQ(::chown(links.c_str(), c.folder_owner, 0), 0);
    ASSERT_EQ(::chmod(links.c_str(), c.folder_mode), 0);
    fs::path path = links / "p.dat", made = links / "p.dat";
    switch (c.link) {
      case Link::kToFile: fs::create_symlink("../real/p.dat", made); break;
      case Link::kDangling: fs::create_symlink("../real/new.dat", made); break;
      case Link::kFolderOnTheWay:
        made = links / "sub";
        fs::create_directory_symlink("../real/", made);
        path = made / "p.dat";
        break;
    }
    ASSERT_EQ(::lchown(made.c_str(), c.link_owner, 0), 0);

    Replaced outcome;
    if (c.writer == kRoot) {
      outcome = replace(path);
    } else {
      const pid_t child = ::fork();
      if (child == 0) {
        std::string error;
        const bool dropped = ::setgroups(0, nullptr) == 0 &&
                             ::setresgid(c.writer, c.writer, c.writer) == 0 &&
                             ::setresuid(c.writer, c.writer, c.writer) == 0;
        _exit(dropped ? static_cast<int>(
                            orv::authoring::replace_file(path.string(), kNew, false, error))
                      : 100);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_NE(WEXITSTATUS(status), 100) << "cannot run as uid " << c.writer;
      outcome = static_cast<Replaced>(WEXITSTATUS(status));
    }
    const bool dangling = c.link == Link::kDangling;
    EXPECT_EQ(outcome, c.followed ? Replaced::kYes : Replaced::kUntrustedLink) << error_;
    EXPECT_EQ(read_file(real / "p.dat"), c.followed && !dangling ? kNew : kOld);
    EXPECT_EQ(fs::exists(real / "new.dat"), c.followed && dangling);
    EXPECT_TRUE(fs::is_symlink(made));
    if (!c.followed && c.writer == kRoot) {
      // The message names the link, its owner and its target.
      EXPECT_NE(error_.find(made.string() + " is a symbolic link to ../real"), std::string::npos)
          << error_;
      EXPECT_NE(error_.find("owned by nobody (uid 65534)"), std::string::npos) << error_;
    }
    std::set<std::string> left = names_in(real);
    left.erase("p.dat");
    left.erase("new.dat");
    EXPECT_TRUE(left.empty()) << *left.begin();
    ASSERT_EQ(::chmod(links.c_str(), 0755), 0);
  }
}

// Temporary files that a killed writer left are removed at the next write in the folder:
// those of the writer's own pattern, regular, the writing user's and held by no live
// writer. Nothing else is touched, and no link is followed.
TEST_F(FileReplacement, RemovesOnlyTheTemporaryFilesKilledWritersLeft) {
  const struct {
    const char* name;
    const char* made;  // "file", "held" (locked, as a live writer's), "link", "other user's"
    bool removed;
  } cases[] = {
      {".orvparam-a1B2c3", "file", true},  {".orvparam-zzzzzz", "held", false},
      {".orvparam-linkto", "link", false}, {".orvparam-abc", "file", false},
      {"orvparam-abcdef", "file", false},  {".orvparam-others", "other user's", false},
  };
  const fs::path p = dir_ / "scanfu21.dat";
  write_file(dir_ / "elsewhere", kOld);
  std::vector<int> held;
  for (const auto& c : cases) {
    const fs::path made = dir_ / c.name;
    const std::string how = c.made;
    if (how == "link") {
      fs::create_symlink("elsewhere", made);
      continue;
    }
    if (how == "other user's" && ::geteuid() != 0) continue;  // root alone can give it away
    write_file(made, "");
    if (how == "other user's") ASSERT_EQ(::chown(made.c_str(), 65534, 65534), 0);
    if (how == "held") {
      const int fd = ::open(made.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      held.push_back(fd);
    }
  }
  EXPECT_EQ(replace(p), Replaced::kYes) << error_;
  for (const auto& c : cases) {
    if (std::string(c.made) == "other user's" && ::geteuid() != 0) continue;
    EXPECT_EQ(fs::exists(fs::symlink_status(dir_ / c.name)), !c.removed) << c.name;
  }
  EXPECT_EQ(read_file(dir_ / "elsewhere"), kOld);
  for (const int fd : held) ::close(fd);
}

// Writers killed at any moment leave the old file or the new one whole, and once one more
// write has run, no temporary file.
TEST_F(FileReplacement, KilledWritersLeaveNothingBehind) {
  const fs::path p = dir_ / "scanfu22.dat";
  write_file(p, kNew);
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    if (child == 0) {
      std::string error;
      for (;;) orv::authoring::replace_file(p.string(), kNew, false, error);
    }
    ::usleep(static_cast<useconds_t>(200 + 97 * round % 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(read_file(p), kNew);
  }
  EXPECT_EQ(replace(p), Replaced::kYes) << error_;
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"scanfu22.dat"});
}

// A folder that others may write is noted, with who may: anyone there can replace the
// parameters that a host reads.
TEST_F(FileReplacement, NotesAFolderThatOthersMayWrite) {
  const struct {
    mode_t mode;
    bool exists;       // the file is there before
    const char* note;  // a part of it, or "" for none
  } cases[] = {{0755, false, ""},
               {0700, true, ""},
               {0775, false, "is writable by the group"},
               {0775, true, "is writable by the group"},
               {01777, false, "is writable by all users (mode 1777)"},
               {0757, true, "writable by all users"}};
  const fs::path p = dir_ / "scanfu24.dat";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.exists ? " file there" : " new file"));
    fs::remove(p);
    if (c.exists) write_file(p, kOld);
    ASSERT_EQ(::chmod(dir_.c_str(), c.mode), 0);
    EXPECT_EQ(orv::authoring::replace_file(p.string(), kNew, {}, error_, notes_), Replaced::kYes)
        << error_;
    const std::string shown = orv::authoring::open_folder_note(dir_.string());
    const std::string noted = notes_.open_folders.empty() ? "" : notes_.open_folders.front();
    EXPECT_EQ(notes_.open_folders.size(), *c.note ? 1u : 0u);
    EXPECT_NE(noted.find(c.note), std::string::npos) << noted;
    EXPECT_EQ(shown.empty(), !*c.note) << shown;
  }
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
}

#endif

}  // namespace
