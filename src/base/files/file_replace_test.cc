#include "base/files/file_replace.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/files/directory_walker.h"
#include "base/files/file_util.h"
#include "gtest/gtest.h"

namespace {

class FileReplaceTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qb_file_replace_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
  }

  void TearDown() override {
    std::vector<std::string> dirs = {dir_};
    DirectoryWalker walker(dir_, true,
                           DirectoryWalker::kFiles |
                               DirectoryWalker::kDirectories |
                               DirectoryWalker::kUseLstat,
                           "");
    for (std::string path = walker.Next(); !path.empty();
         path = walker.Next()) {
      struct stat info;
      if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        dirs.push_back(path);
      } else {
        unlink(path.c_str());
      }
    }
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) rmdir(it->c_str());
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static std::string Read(const std::string& path) {
    std::string contents;
    EXPECT_TRUE(ReadWholeFile(path, &contents)) << path;
    return contents;
  }

  // The names of everything in `dir`, for spotting a stray temporary file.
  static std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    DirectoryWalker walker(
        dir, false, DirectoryWalker::kFiles | DirectoryWalker::kDirectories,
        "");
    for (std::string path = walker.Next(); !path.empty(); path = walker.Next())
      names.push_back(path.substr(dir.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
  }

  static ino_t Inode(const std::string& path) {
    struct stat info;
    EXPECT_EQ(0, stat(path.c_str(), &info));
    return info.st_ino;
  }

  std::string dir_;
};

TEST_F(FileReplaceTest, WritesOnlyWhatChanged) {
  struct Case {
    const char* old_text;  // null: no file before
    const char* new_text;
    ReplaceMode mode;
    bool expect_written;
  };
  const Case cases[] = {
      {nullptr, "new\n", ReplaceMode::kIfChanged, true},
      {nullptr, "", ReplaceMode::kIfChanged, true},
      {"same\n", "same\n", ReplaceMode::kIfChanged, false},
      {"same\n", "same\n", ReplaceMode::kAlways, true},
      {"old\n", "new\n", ReplaceMode::kIfChanged, true},
      {"longer old text\n", "short", ReplaceMode::kIfChanged, true},
      {"old\n", "", ReplaceMode::kIfChanged, true},
      {"", "", ReplaceMode::kIfChanged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old_text ? c.old_text : "(none)") + " -> " +
                 c.new_text);
    std::string path = Path("file.txt");
    unlink(path.c_str());
    ino_t before = 0;
    if (c.old_text) {
      bool written = false;
      ASSERT_TRUE(ReplaceFile(path, c.old_text, ReplaceMode::kAlways, &written,
                              nullptr));
      before = Inode(path);
    }
    bool written = !c.expect_written;
    FileError error = kFileOk;
    EXPECT_TRUE(ReplaceFile(path, c.new_text, c.mode, &written, &error));
    EXPECT_EQ(c.expect_written, written);
    EXPECT_EQ(kFileOk, error);
    EXPECT_EQ(c.new_text, Read(path));
    // An untouched file is the very same file.
    if (c.old_text && !c.expect_written) {
      EXPECT_EQ(before, Inode(path));
    }
    EXPECT_EQ(std::vector<std::string>{"file.txt"}, Entries(dir_));
  }
}

TEST_F(FileReplaceTest, CreatesMissingDirectories) {
  std::string path = Path("a/b/c/file.json");
  bool written = false;
  EXPECT_TRUE(ReplaceFile(path, "[]\n", ReplaceMode::kIfChanged, &written,
                          nullptr));
  EXPECT_TRUE(written);
  EXPECT_EQ("[]\n", Read(path));
}

TEST_F(FileReplaceTest, FailureNamesThePathAndKeepsNothing) {
  // A directory where the file should be, and a file where a directory
  // should be.
  ASSERT_EQ(0, mkdir(Path("taken").c_str(), 0700));
  ASSERT_TRUE(ReplaceFile(Path("plain"), "x", ReplaceMode::kAlways, nullptr,
                          nullptr));
  struct Case {
    std::string path;
    std::string failed;
  };
  const Case cases[] = {
      {Path("taken"), Path("taken")},
      {Path("plain/sub/file"), Path("plain/sub")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    bool written = true;
    FileError error = kFileOk;
    std::string failed;
    EXPECT_FALSE(ReplaceFile(c.path, "text", ReplaceMode::kAlways, &written,
                             &error, &failed));
    EXPECT_FALSE(written);
    EXPECT_NE(kFileOk, error);
    EXPECT_EQ(c.failed, failed);
  }
  EXPECT_EQ("x", Read(Path("plain")));
  std::vector<std::string> entries = Entries(dir_);
  EXPECT_EQ((std::vector<std::string>{"plain", "taken"}), entries);
  EXPECT_TRUE(Entries(Path("taken")).empty());
}

// A write cut short (here by the file size limit, as a full disk would)
// leaves the previous file whole.
TEST_F(FileReplaceTest, ShortWriteKeepsTheOldFile) {
  std::string path = Path("db.json");
  ASSERT_TRUE(
      ReplaceFile(path, "good\n", ReplaceMode::kAlways, nullptr, nullptr));

  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_action;
  ASSERT_EQ(0, sigaction(SIGXFSZ, &ignore, &old_action));
  struct rlimit old_limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
  struct rlimit limit = old_limit;
  limit.rlim_cur = 4096;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));

  FileError error = kFileOk;
  std::string failed;
  bool ok = ReplaceFile(path, std::string(10000, 'x'), ReplaceMode::kAlways,
                        nullptr, &error, &failed);

  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &old_limit));
  ASSERT_EQ(0, sigaction(SIGXFSZ, &old_action, nullptr));

  EXPECT_FALSE(ok);
  EXPECT_NE(kFileOk, error);
  EXPECT_EQ(path, failed);
  EXPECT_EQ("good\n", Read(path));
  EXPECT_EQ(std::vector<std::string>{"db.json"}, Entries(dir_));
}

TEST_F(FileReplaceTest, KeepsLinksAndPermissions) {
  std::string real = Path("real.txt");
  std::string link = Path("link.txt");
  ASSERT_TRUE(ReplaceFile(real, "one", ReplaceMode::kAlways, nullptr, nullptr));
  ASSERT_EQ(0, chmod(real.c_str(), 0640));
  ASSERT_EQ(0, symlink(real.c_str(), link.c_str()));

  EXPECT_TRUE(ReplaceFile(link, "two", ReplaceMode::kIfChanged, nullptr,
                          nullptr));
  struct stat info;
  ASSERT_EQ(0, lstat(link.c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ("two", Read(real));
  ASSERT_EQ(0, stat(real.c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);
}

// A device cannot be renamed over: an output named /dev/stdout or a link to
// /dev/null takes the text in place and stays the device it was.
TEST_F(FileReplaceTest, DevicesAreWrittenInPlace) {
  std::string link = Path("null");
  ASSERT_EQ(0, symlink("/dev/null", link.c_str()));
  for (const std::string& path : {std::string("/dev/null"), link}) {
    SCOPED_TRACE(path);
    bool written = false;
    FileError error = kFileOk;
    EXPECT_TRUE(
        ReplaceFile(path, "text", ReplaceMode::kAlways, &written, &error));
    EXPECT_TRUE(written);
    EXPECT_EQ(kFileOk, error);
    struct stat info;
    ASSERT_EQ(0, stat("/dev/null", &info));
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
  struct stat info;
  ASSERT_EQ(0, lstat(link.c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(std::vector<std::string>{"null"}, Entries(dir_));

  // A device that takes nothing fails like a full disk.
  FileError error = kFileOk;
  EXPECT_FALSE(ReplaceFile("/dev/full", "text", ReplaceMode::kAlways, nullptr,
                           &error));
  EXPECT_EQ(kFileErrorNoSpace, error);
}

TEST_F(FileReplaceTest, FileContentsEqual) {
  std::string path = Path("f");
  ASSERT_TRUE(ReplaceFile(path, "abc", ReplaceMode::kAlways, nullptr, nullptr));
  ASSERT_TRUE(ReplaceFile(Path("nul"), std::string("x\0y", 3),
                          ReplaceMode::kAlways, nullptr, nullptr));
  ASSERT_EQ(0, mkdir(Path("sub").c_str(), 0700));
  struct Case {
    std::string path;
    std::string contents;
    bool equal;
  } cases[] = {
      {path, "abc", true},
      {path, "abd", false},
      {path, "ab", false},
      {path, "abcd", false},
      {path, "", false},
      {Path("missing"), "", false},
      {dir_, "", false},
      {Path("nul"), std::string("x\0y", 3), true},
      {Path("nul"), "x", false},
      // Compared like any other path, unlike what ReadWholeFile() reads.
      {Path("sub/../f"), "abc", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.equal, FileContentsEqual(c.path, c.contents)) << c.path;
}

}  // namespace
