/*
 * Runs the temporary directory helper against the real file system, steering it through TMPDIR.
 * ScopedEnv changes the variable for one scope and puts the old state back, so the tests do not
 * affect each other. Removal is checked from outside the inner scope, with lstat on a path saved
 * before the directory object went.
 */
#include "base/files/scoped_temp_dir_test_util.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/files/file_util.h"
#include "gtest/gtest.h"

namespace {

// lstat does not follow links, so a dangling link still counts as existing.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// A failed ASSERT_EQ returns from this helper only; the calling test goes on.
void Write(const std::string& path) {
  ASSERT_EQ(1, WriteFileBytes(path, "x", 1)) << path;
}

// Sets an environment variable for the life of the object (unset: null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_old_ = old != nullptr;
    // Copied, because setenv and unsetenv may invalidate the string getenv returned.
    if (had_old_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_old_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_old_ = false;
  std::string old_;
};

TEST(ScopedTempDirTest, MadeUnderTmpdirAndCanonical) {
  ScopedTempDir outer;
  ASSERT_TRUE(outer.ok());
  // A trailing slash and a link in $TMPDIR do not show in the path.
  std::string link = outer.path() + "/link";
  ASSERT_EQ(0, symlink(outer.path().c_str(), link.c_str()));
  std::string made;
  {
    ScopedEnv env("TMPDIR", (link + "/").c_str());
    ScopedTempDir inner;
    ASSERT_TRUE(inner.ok());
    made = inner.path();
    // TMPDIR names outer through the link, so the resolved path sits directly under outer.
    EXPECT_EQ(outer.path() + "/", made.substr(0, outer.path().size() + 1));
    EXPECT_EQ(std::string::npos, made.find("link"));
    EXPECT_NE('/', made.back());
    EXPECT_EQ(made, MakeAbsolutePath(made));
  }
  EXPECT_FALSE(Exists(made));
}

TEST(ScopedTempDirTest, FallsBackToTmp) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv env("TMPDIR", value);
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    EXPECT_EQ(MakeAbsolutePath("/tmp") + "/",
              dir.path().substr(0, MakeAbsolutePath("/tmp").size() + 1));
  }
}

TEST(ScopedTempDirTest, FailsWhereNothingCanBeMade) {
  // mkdtemp creates only the last component, so a missing parent makes it fail.
  ScopedEnv env("TMPDIR", "/nonexistent/qb/dir");
  ScopedTempDir dir;
  EXPECT_FALSE(dir.ok());
  EXPECT_EQ("", dir.path());
}

TEST(ScopedTempDirTest, RemovesEverythingButWhatLinksPointTo) {
  ScopedTempDir keep;
  ASSERT_TRUE(keep.ok());
  Write(keep.path() + "/kept");

  std::string root;
  {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    root = dir.path();
    ASSERT_TRUE(CreateDirectoryTree(root + "/a/b/c", nullptr));
    Write(root + "/f");
    Write(root + "/a/b/c/g");
    ASSERT_TRUE(CreateDirectoryTree(root + "/locked/inner", nullptr));
    Write(root + "/locked/inner/h");
    // Mode 0 stops an ordinary user listing inner, and 0500 on its parent stops removing it, so
    // cleanup has to restore both modes first.
    ASSERT_EQ(0, chmod((root + "/locked/inner").c_str(), 0));
    ASSERT_EQ(0, chmod((root + "/locked").c_str(), 0500));
    ASSERT_EQ(0, symlink(keep.path().c_str(), (root + "/a/to_dir").c_str()));
    ASSERT_EQ(0, symlink((keep.path() + "/kept").c_str(),
                         (root + "/to_file").c_str()));
  }
  EXPECT_FALSE(Exists(root));
  EXPECT_TRUE(Exists(keep.path() + "/kept"));
}

}  // namespace
