// The parameter tool's file replacement: what the new file keeps of the old one, links,
// and the refusal of a read-only file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "param_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using orvparam::Replaced;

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

  Replaced replace(const fs::path& p, bool force = false) {
    error_.clear();
    return orvparam::replace_file(p.string(), kNew, force, error_);
  }

  fs::path dir_;
  std::string error_;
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

TEST_F(FileReplacement, ANewFileGetsTheModeTheUmaskAllows) {
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}, {0277, 0400}};
  for (const auto& c : cases) {
    const fs::path p = dir_ / "scanfu23.dat";
    fs::remove(p);
    const mode_t saved = ::umask(c.umask);
    const Replaced done = replace(p);
    ::umask(saved);
    EXPECT_EQ(done, Replaced::kYes) << error_;
    EXPECT_EQ(mode_of(p), c.mode) << std::oct << "umask " << c.umask;
  }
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
    const fs::path real = dir_ / "real", links = dir_ / "links";
    fs::remove_all(real);
    fs::remove_all(links);
    fs::create_directories(real);
    fs::create_directories(links);
    write_file(real / "p.dat", kOld);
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

#endif

}  // namespace
