#include "base/files/file_util.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/files/scoped_temp_dir_test_util.h"
#include "gtest/gtest.h"

namespace {

// A fresh directory that is the working directory for the test.
class FileUtilTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.ok());
    dir_ = temp_dir_.path();
    char cwd[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
    old_cwd_ = cwd;
    ASSERT_EQ(0, chdir(dir_.c_str()));
  }

  void TearDown() override { ASSERT_EQ(0, chdir(old_cwd_.c_str())); }

  static void Write(const std::string& path, const std::string& data) {
    ASSERT_EQ(
        static_cast<int32_t>(data.size()),
        WriteFileBytes(path, data.data(), static_cast<int32_t>(data.size())));
  }

  static mode_t Umask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
  }

  ScopedTempDir temp_dir_;
  std::string dir_;
  std::string old_cwd_;
};

}  // namespace

TEST(FileErrorTest, Names) {
  struct {
    int32_t value;
    const char* name;
  } cases[] = {
      {0, "FILE_OK"},
      {-1, "FILE_ERROR_FAILED"},
      {-2, "FILE_ERROR_IN_USE"},
      {-3, "FILE_ERROR_EXISTS"},
      {-4, "FILE_ERROR_NOT_FOUND"},
      {-5, "FILE_ERROR_ACCESS_DENIED"},
      {-6, "FILE_ERROR_TOO_MANY_OPENED"},
      {-7, "FILE_ERROR_NO_MEMORY"},
      {-8, "FILE_ERROR_NO_SPACE"},
      {-9, "FILE_ERROR_NOT_A_DIRECTORY"},
      {-10, "FILE_ERROR_INVALID_OPERATION"},
      {-11, "FILE_ERROR_SECURITY"},
      {-12, "FILE_ERROR_ABORT"},
      {-13, "FILE_ERROR_NOT_A_FILE"},
      {-14, "FILE_ERROR_NOT_EMPTY"},
      {-15, "FILE_ERROR_INVALID_URL"},
      {-16, "FILE_ERROR_IO"},
      {-17, ""},
      {1, ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.name, FileErrorName(static_cast<FileError>(c.value)));
}

TEST(FileErrorTest, FromErrno) {
  struct {
    int error_number;
    FileError error;
  } cases[] = {
      {EPERM, kFileErrorAccessDenied},    {EACCES, kFileErrorAccessDenied},
      {EISDIR, kFileErrorAccessDenied},   {EROFS, kFileErrorAccessDenied},
      {ENOENT, kFileErrorNotFound},       {EIO, kFileErrorIo},
      {ENOMEM, kFileErrorNoMemory},       {EBUSY, kFileErrorInUse},
      {ETXTBSY, kFileErrorInUse},         {EEXIST, kFileErrorExists},
      {ENOTDIR, kFileErrorNotADirectory}, {ENFILE, kFileErrorTooManyOpened},
      {EMFILE, kFileErrorTooManyOpened},  {ENOSPC, kFileErrorNoSpace},
      {EINVAL, kFileErrorFailed},         {0, kFileErrorFailed},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.error, FileErrorFromErrno(c.error_number)) << c.error_number;
}

TEST_F(FileUtilTest, MakeAbsolutePath) {
  std::string real_dir = MakeAbsolutePath(dir_);
  ASSERT_FALSE(real_dir.empty());
  EXPECT_EQ('/', real_dir[0]);
  EXPECT_EQ(real_dir, MakeAbsolutePath("."));

  ASSERT_EQ(0, mkdir("sub", 0700));
  ASSERT_EQ(0, symlink("sub", "link"));
  EXPECT_EQ(real_dir + "/sub", MakeAbsolutePath("link"));
  EXPECT_EQ(real_dir + "/sub", MakeAbsolutePath("./sub/../link/."));
  EXPECT_EQ("", MakeAbsolutePath("missing"));
  EXPECT_EQ("", MakeAbsolutePath(""));
}

TEST_F(FileUtilTest, CreateDirectoryTreeMakesEveryLevel) {
  FileError error = kFileOk;
  EXPECT_TRUE(CreateDirectoryTree("a/b/c", &error));
  for (const char* level : {"a", "a/b", "a/b/c"}) {
    struct stat info;
    ASSERT_EQ(0, stat(level, &info)) << level;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << level;
    EXPECT_EQ(0700 & ~Umask(), info.st_mode & 0777) << level;
  }
  // Again: nothing to do.
  EXPECT_TRUE(CreateDirectoryTree("a/b/c", &error));
  EXPECT_TRUE(CreateDirectoryTree(dir_ + "/a/b/c/d/", nullptr));
  EXPECT_TRUE(CreateDirectoryTree(dir_ + "/a/b/c/d/e", nullptr));
  EXPECT_EQ(kFileOk, error);
}

TEST_F(FileUtilTest, CreateDirectoryTreeReportsTheFailingLevel) {
  Write("a", "not a directory");
  FileError error = kFileOk;
  EXPECT_FALSE(CreateDirectoryTree("a/b", &error));
  EXPECT_EQ(kFileErrorExists, error);
  EXPECT_STREQ("FILE_ERROR_EXISTS", FileErrorName(error));
  EXPECT_FALSE(CreateDirectoryTree("a/b", nullptr));

  // The levels made before a failure stay.
  Write("x", "");
  EXPECT_TRUE(CreateDirectoryTree("p/q", nullptr));
  ASSERT_EQ(0, rename("x", "p/q/r"));
  EXPECT_FALSE(CreateDirectoryTree("p/q/r/s", &error));
  EXPECT_EQ(kFileErrorExists, error);
}

TEST_F(FileUtilTest, CreateDirectoryTreeInUnwritableDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ASSERT_EQ(0, mkdir("a", 0500));
  FileError error = kFileOk;
  EXPECT_FALSE(CreateDirectoryTree("a/b", &error));
  EXPECT_EQ(kFileErrorAccessDenied, error);
}

// Called where an open inside the directory failed, so the directory may
// exist after all (made meanwhile by another writer) or be in the way of
// anything.
TEST_F(FileUtilTest, CreateMissingDirectoryTree) {
  ASSERT_EQ(0, mkdir("made", 0700));
  Write("file", "not a directory");
  ASSERT_EQ(0, symlink("nowhere", "dangling"));
  struct Case {
    const char* path;
    FileError error;  // kFileOk when it is made.
  };
  const Case cases[] = {
      {"new", kFileOk},
      {"deep/er/and/deeper/", kFileOk},
      {"made", kFileOk},
      {"made/sub", kFileOk},
      {".", kFileOk},
      {"file", kFileErrorExists},
      {"file/sub/subsub", kFileErrorExists},
      {"dangling/sub", kFileErrorExists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileError error = kFileOk;
    EXPECT_EQ(c.error == kFileOk, CreateMissingDirectoryTree(c.path, &error));
    EXPECT_EQ(c.error, error);
    struct stat info;
    EXPECT_EQ(c.error == kFileOk,
              stat(c.path, &info) == 0 && S_ISDIR(info.st_mode));
    // Absolute paths climb the same way.
    EXPECT_EQ(c.error == kFileOk,
              CreateMissingDirectoryTree(dir_ + "/" + c.path + "/x", nullptr));
  }
  if (geteuid() != 0) {
    ASSERT_EQ(0, mkdir("locked", 0500));
    FileError error = kFileOk;
    EXPECT_FALSE(CreateMissingDirectoryTree("locked/a/b", &error));
    EXPECT_EQ(kFileErrorAccessDenied, error);
  }
}

TEST_F(FileUtilTest, WriteFileBytes) {
  EXPECT_EQ(0, WriteFileBytes("empty", "", 0));
  struct stat info;
  ASSERT_EQ(0, stat("empty", &info));
  EXPECT_EQ(0, info.st_size);
  EXPECT_EQ(0666 & ~Umask(), info.st_mode & 0777);

  // Binary data, and truncation of a longer file.
  std::string data("a\0b\n", 4);
  EXPECT_EQ(4, WriteFileBytes("f", data.data(), 4));
  EXPECT_EQ(2, WriteFileBytes("f", "xy", 2));
  std::string read;
  EXPECT_TRUE(ReadWholeFile("f", &read));
  EXPECT_EQ("xy", read);

  EXPECT_EQ(-1, WriteFileBytes("missing/f", "x", 1));
  EXPECT_EQ(-1, WriteFileBytes(".", "x", 1));
}

TEST_F(FileUtilTest, ReadWholeFileRefusesParentReferences) {
  ASSERT_EQ(0, mkdir("x", 0700));
  ASSERT_EQ(0, mkdir("x/y", 0700));
  Write("y", "y");
  Write("x/y/z", "z");
  Write("a..b", "dots inside");
  Write("...x", "dots first");

  struct {
    const char* path;
    bool ok;
  } cases[] = {
      // Each of these names an existing file, so only the check refuses.
      {"x/../y", false},       {"x/y/../../y", false},
      {"x/y/. ../y/z", false},  // Only dots and blanks: a parent reference.
      {"./x/../x/y/z", false}, {"x/y/z", true},
      {"a..b", true},          {"...x", true},
  };
  for (const auto& c : cases) {
    std::string contents = "stale";
    EXPECT_EQ(c.ok, ReadWholeFile(c.path, &contents)) << c.path;
    if (!c.ok) {
      EXPECT_EQ("", contents) << c.path;
    }
  }
  EXPECT_FALSE(ReadWholeFile("..", nullptr));
  EXPECT_FALSE(ReadWholeFile(dir_ + "/x/..\t/y", nullptr));
}

TEST_F(FileUtilTest, ReadWholeFileContents) {
  std::string contents = "stale";
  Write("empty", "");
  EXPECT_TRUE(ReadWholeFile("empty", &contents));
  EXPECT_EQ("", contents);

  // Larger than one chunk, with bytes of every value.
  std::string big;
  for (int i = 0; i < 200000; ++i) big.push_back(static_cast<char>(i * 7));
  Write("big", big);
  EXPECT_TRUE(ReadWholeFile(dir_ + "/big", &contents));
  EXPECT_EQ(big, contents);
  EXPECT_TRUE(ReadWholeFile("big", nullptr));

  // The reported size is 0, the content is not.
  EXPECT_TRUE(ReadWholeFile("/proc/self/status", &contents));
  EXPECT_NE(std::string::npos, contents.find("Name:"));

  contents = "stale";
  EXPECT_FALSE(ReadWholeFile("missing", &contents));
  EXPECT_EQ("", contents);

  // A directory opens but cannot be read.
  ASSERT_EQ(0, mkdir("d", 0700));
  contents = "stale";
  EXPECT_FALSE(ReadWholeFile("d", &contents));
  EXPECT_EQ("", contents);
}

TEST_F(FileUtilTest, ReadWholeFileFailureLeavesTheCauseInErrno) {
  // The loader names any cause but a missing file to the user.
  Write("plain", "x");
  ASSERT_EQ(0, mkdir("dir", 0700));
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {"missing", ENOENT},
      {"dir", EISDIR},
      {"plain/below", ENOTDIR},
      {std::string(PATH_MAX + 10, 'n'), ENAMETOOLONG},
      {"dir/../plain", 0},
  };
  for (const Case& c : cases) {
    errno = EBADMSG;
    std::string contents = "stale";
    EXPECT_FALSE(ReadWholeFile(c.path, &contents)) << c.path;
    EXPECT_EQ(c.error, errno) << c.path;
    EXPECT_EQ("", contents) << c.path;
  }
}

TEST_F(FileUtilTest, IsSpecialFile) {
  Write("plain", "x");
  ASSERT_EQ(0, mkdir("dir", 0700));
  ASSERT_EQ(0, mkfifo("fifo", 0600));
  ASSERT_EQ(0, symlink("fifo", "link_to_fifo"));
  ASSERT_EQ(0, symlink("plain", "link_to_plain"));
  ASSERT_EQ(0, symlink("nowhere", "dangling"));
  struct Case {
    const char* path;
    bool special;
  } cases[] = {
      {"plain", false},       {"dir", false},           {"missing", false},
      {"dangling", false},    {"link_to_plain", false}, {"fifo", true},
      {"link_to_fifo", true}, {"/dev/null", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.special, IsSpecialFile(c.path)) << c.path;
}
