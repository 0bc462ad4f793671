#include "lang/filesystem_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/files/file_util.h"
#include "base/files/scoped_temp_dir_test_util.h"
#include "lang/err.h"
#include "lang/scope.h"

namespace {

struct NormalizeCase {
  const char* root;
  const char* in;
  const char* out;
};

TEST(FilesystemUtilsTest, NormalizePathInPlace) {
  const NormalizeCase cases[] = {
      // Source-absolute, no root.
      {"", "//a/./b", "//a/b"},
      {"", "//a/b/..", "//a/"},
      {"", "//a/b/../", "//a/"},
      {"", "//a/..", "//"},
      {"", "//..", "//"},
      {"", "//../a", "//a"},
      {"", "//a/../../b.h", "//b.h"},
      {"", "///a", "//a"},
      {"", "//a/b/", "//a/b/"},
      {"", "//", "//"},
      // System-absolute.
      {"", "/a/../..", "/"},
      {"", "/..", "/"},
      {"", "/\\a", "/a"},
      {"", "/a//b/", "/a/b/"},
      {"", "/", "/"},
      // Relative.
      {"", "a//b", "a/b"},
      {"", "a\\b\\\\c", "a/b/c"},
      {"", "\\a", "/a"},
      {"", "a/.", "a/"},
      {"", ".", ""},
      {"", "./", ""},
      {"", ".//a", "a"},
      {"", "a/..", ""},
      {"", "a/../", ""},
      {"", "", ""},
      {"", "..", ".."},
      {"", "../a", "../a"},
      {"", "../..", "../.."},
      {"", "../../a/../b", "../../b"},
      {"", "a/../../b", "../b"},
      {"", "../a/b/../../..", "../.."},
      {"", ".x/..y", ".x/..y"},
      {"", "a/...", "a/..."},
      {"", "a/.b/.", "a/.b/"},
      {"", "a./b..", "a./b.."},
      // Drive letters are plain components.
      {"", "/C:/a/../b", "/C:/b"},
      {"", "/C:/..", "/"},
      {"", "C:\\a\\..\\b", "C:/b"},
      // Leaving the source tree through the root.
      {"/home/me/src", "//../a", "/home/me/a"},
      {"/home/me/src", "//../../a", "/home/a"},
      {"/home/me/src", "//..", "/home/me/"},
      {"/home/me/src", "//a/../../b", "/home/me/b"},
      {"/home/me/src", "//a/b/../c", "//a/c"},
      {"/home/me/src", "//../../../../../a", "/a"},
      {"/home/me/src/", "//../a", "/home/me/a"},
      {"/src", "//../a", "/a"},
      // The root is the file system's root: there is nothing above it.
      {"/", "//../a", "/a"},
      {"/", "//x/../../b", "/b"},
      {"/", "//..", "/"},
      {"/", "//../../a/b", "/a/b"},
      // A root does not matter for other forms.
      {"/home/me/src", "/../a", "/a"},
      {"/home/me/src", "../a", "../a"},
  };
  for (const NormalizeCase& c : cases) {
    std::string path = c.in;
    NormalizePathInPlace(&path, c.root);
    EXPECT_EQ(c.out, path) << "root '" << c.root << "' path '" << c.in << "'";
  }
}

TEST(FilesystemUtilsTest, ResolveAgainstDir) {
  struct Case {
    const char* root;
    const char* dir;
    const char* in;
    bool as_file;
    const char* out;
  } cases[] = {
      // No root: everything stays in the source tree.
      {"", "//base/", "x.cc", true, "//base/x.cc"},
      {"", "//base/", "../x.cc", true, "//x.cc"},
      {"", "//base/", "../../x.cc", true, "//x.cc"},
      {"", "//base/", "sub", false, "//base/sub/"},
      {"", "//base/", "sub/", false, "//base/sub/"},
      {"", "//base/", ".", false, "//base/"},
      {"", "//base/", "/abs/x", true, "/abs/x"},
      {"", "//base/", "/abs", false, "/abs/"},
      {"", "//base/", "\\abs\\x", true, "/abs/x"},
      {"", "//base/", "//x/./y.cc", true, "//x/y.cc"},
      {"", "//base/", "//", false, "//"},
      {"", "//base/", "//x", false, "//x/"},
      {"", "//base/", "a\\b.cc", true, "//base/a/b.cc"},
      // With a root.
      {"/home/me/src", "//base/", "x.cc", true, "//base/x.cc"},
      {"/home/me/src", "//base/", "../../x.cc", true, "/home/me/x.cc"},
      {"/home/me/src", "//base/", "../../src/y/", false, "//y/"},
      {"/home/me/src", "//base/", "..", false, "//"},
      {"/home/me/src", "//base/", "/home/me/src/a/b.h", true, "//a/b.h"},
      {"/home/me/src", "//base/", "/home/me/src", false, "//"},
      {"/home/me/src", "//base/", "/home/me/src/", false, "//"},
      {"/home/me/src", "//base/", "/home/me/srcx/b.h", true,
       "/home/me/srcx/b.h"},
      {"/home/me/src", "//base/", "//../x.h", true, "/home/me/x.h"},
      {"/home/me/src", "//base/", "/usr/include/stdio.h", true,
       "/usr/include/stdio.h"},
      {"/usr", "//base/", "/usr/inc/a.h", true, "//inc/a.h"},
      {"/home/me/src", "/usr/", "a.h", true, "/usr/a.h"},
      {"/home/me/src", "/home/me/src/x/", "a.h", true, "//x/a.h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.out, ResolveAgainstDir(c.in, c.dir, c.as_file, c.root))
        << "root '" << c.root << "' dir '" << c.dir << "' input '" << c.in
        << "'";
  }
}

TEST(FilesystemUtilsTest, SourceAbsoluteIfUnderRoot) {
  struct Case {
    const char* root;
    const char* path;
    const char* out;  // Null when not under the root.
  } cases[] = {
      {"/home/me/src", "/home/me/src", "//"},
      {"/home/me/src", "/home/me/src/", "//"},
      {"/home/me/src/", "/home/me/src", "//"},
      {"/home/me/src", "/home/me/src/a/b", "//a/b"},
      {"/home/me/src", "/home/me/src//a/", "//a/"},
      {"/home/me/src", "/home/me/srcx/a", nullptr},
      {"/home/me/src", "/home/me", nullptr},
      {"/home/me/src", "/other/src/a", nullptr},
      {"C:\\src", "C:\\src\\a", "//a"},
  };
  for (const auto& c : cases) {
    std::string out = "junk";
    EXPECT_EQ(c.out != nullptr, SourceAbsoluteIfUnderRoot(c.root, c.path, &out))
        << c.path;
    EXPECT_EQ(c.out ? c.out : "", out) << c.path;
  }
}

TEST(FilesystemUtilsTest, SourcePathToSystemPath) {
  struct Case {
    const char* root;
    const char* path;
    const char* out;
  } cases[] = {
      {"/home/me/src", "//a/b", "/home/me/src/a/b"},
      {"/home/me/src", "//a/", "/home/me/src/a/"},
      {"/home/me/src", "//", "/home/me/src"},
      {"/home/me/src/", "//a", "/home/me/src/a"},
      {"", "//a/b", "a/b"},
      {"/home/me/src", "/C:/x", "C:/x"},
      {"/home/me/src", "/usr/x", "/usr/x"},
      {"/home/me/src", "/", "/"},
      {"/home/me/src", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.out, SourcePathToSystemPath(c.path, c.root)) << c.path;
  }
  // Text after an embedded NUL is ignored.
  EXPECT_EQ("/r/a", SourcePathToSystemPath(std::string("//a\0b", 5), "/r"));
}

TEST(FilesystemUtilsTest, RebasePathString) {
  struct Case {
    const char* root;
    const char* path;
    const char* dest;
    const char* out;
  } cases[] = {
      {"", "//a/b/c.txt", "//a/", "b/c.txt"},
      {"", "//a/b/c.txt", "//out/Debug/", "../../a/b/c.txt"},
      {"", "//a/b", "//a/b/", "../b"},
      {"", "//a/b/", "//a/b/", "."},
      {"", "//a/bc", "//a/b/", "../bc"},
      {"", "//a/b/x", "//a/bc/", "../b/x"},
      {"", "//", "//a/b/", "../../"},
      {"", "/usr/x", "/usr/", "x"},
      {"/r", "//a/b/c.txt", "//out/Debug/", "../../a/b/c.txt"},
      {"/r", "/r/a/x", "//a/", "x"},
      {"/r", "/q/x", "//a/b/", "../../../q/x"},
      {"/r", "/r/a/b", "//a/b/", "."},
      {"/r", "/r/a/b/", "//a/b/", "."},
      {"/r", "//a/x", "/r/a/", "x"},
      {"/r", "//x/y", "/tmp/out/", "../../r/x/y"},
      {"/r/", "/r/a/x", "//a/", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.out, RebasePathString(c.path, SourceDir(c.dest), c.root))
        << "root '" << c.root << "' path '" << c.path << "' dest '" << c.dest
        << "'";
  }
}

TEST(FilesystemUtilsTest, RelativeFilePath) {
  struct Case {
    const char* from;
    const char* to;
    const char* out;
  } cases[] = {
      {"/out/Debug", "/usr/bin/tool", "../../usr/bin/tool"},
      {"/out/Debug", "/out/Debug/tool", "./tool"},
      {"/out/Debug", "/out/Debug", "."},
      {"/out/Debug", "/out", "./.."},
      {"/out/Debug/", "/out/Release/x", "../Release/x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.out, RelativeFilePath(c.from, c.to)) << c.to;
  }
}

TEST(FilesystemUtilsTest, DirStringWithoutSlash) {
  EXPECT_EQ("", DirStringWithoutSlash(SourceDir()));
  EXPECT_EQ("/.", DirStringWithoutSlash(SourceDir("/")));
  EXPECT_EQ("//.", DirStringWithoutSlash(SourceDir("//")));
  EXPECT_EQ("//a/b", DirStringWithoutSlash(SourceDir("//a/b/")));
  EXPECT_EQ("/usr", DirStringWithoutSlash(SourceDir("/usr/")));
}

TEST(FilesystemUtilsTest, SourceDirForSystemPath) {
  struct Case {
    const char* root;
    const char* path;
    const char* out;
  } cases[] = {
      {"/home/me/src", "/home/me/src/out", "//out/"},
      {"/home/me/src", "/home/me/src/out/Debug/", "//out/Debug/"},
      {"/home/me/src", "/home/me/src", "//"},
      {"/home/me/src", "/home/me/srcx", "/home/me/srcx/"},
      {"/home/me/src", "/home", "/home/"},
      {"", "/a/b", "/a/b/"},
      {"", "/", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.out, SourceDirForSystemPath(c.root, c.path).value()) << c.path;
  }
}

TEST(FilesystemUtilsTest, SourceDirForWorkingDir) {
  char* cwd = getcwd(nullptr, 0);
  ASSERT_NE(nullptr, cwd);
  std::string dir = cwd;
  free(cwd);
  EXPECT_EQ("//", SourceDirForWorkingDir(dir).value());
  EXPECT_EQ(SourceDirForSystemPath("", dir), SourceDirForWorkingDir(""));
}

TEST(FilesystemUtilsTest, BuildDirLayout) {
  const std::string clang = "clang_x64";
  BuildAreaContext in_tree{SourceDir("//out/Debug/"), clang, true};
  BuildAreaContext other{SourceDir("//out/Debug/"), clang, false};
  BuildAreaContext outside{SourceDir("/tmp/out/"), clang, true};

  EXPECT_EQ("", BuildDirPrefix(clang, true, BuildAreaKind::ToolchainRoot));
  EXPECT_EQ("gen/", BuildDirPrefix(clang, true, BuildAreaKind::Gen));
  EXPECT_EQ("clang_x64/",
            BuildDirPrefix(clang, false, BuildAreaKind::ToolchainRoot));
  EXPECT_EQ("clang_x64/obj/", BuildDirPrefix(clang, false, BuildAreaKind::Obj));

  struct Case {
    const BuildAreaContext* context;
    const char* dir;
    BuildAreaKind kind;
    const char* out;
  } cases[] = {
      {&in_tree, "//foo/bar/", BuildAreaKind::Gen, "gen/foo/bar/"},
      {&in_tree, "//", BuildAreaKind::Obj, "obj/"},
      {&in_tree, "/usr/include/", BuildAreaKind::Gen,
       "gen/ABS_PATH/usr/include/"},
      {&other, "//foo/", BuildAreaKind::Obj, "clang_x64/obj/foo/"},
      {&other, "//foo/", BuildAreaKind::ToolchainRoot, "clang_x64/foo/"},
      {&outside, "/tmp/out/gen/x/", BuildAreaKind::Gen, "gen/gen/x/"},
      {&outside, "/tmp/outx/", BuildAreaKind::Gen, "gen/ABS_PATH/tmp/outx/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.out, BuildSubdirForDir(*c.context, SourceDir(c.dir), c.kind))
        << c.dir;
  }

  EXPECT_EQ("//out/Debug/gen/a/",
            BuildDirRelativeToSourceDir("gen/a", "//out/Debug/").value());
  EXPECT_EQ("//out/x/",
            BuildDirRelativeToSourceDir("../x/", "//out/Debug/").value());
  EXPECT_EQ("//out/Debug/",
            BuildDirRelativeToSourceDir("", "//out/Debug/").value());
}

TEST(FilesystemUtilsTest, BuildDirForScope) {
  const std::string clang = "clang_x64";
  BuildAreaContext def{SourceDir("//out/Debug/"), clang, true};
  BuildAreaContext other{SourceDir("//out/Debug/"), clang, false};

  Scope parent(static_cast<const Settings*>(nullptr));
  parent.SetSourceDir(SourceDir("//foo/bar/"));
  Scope scope(&parent);

  EXPECT_EQ(
      "//out/Debug/",
      BuildDirForScope(def, &scope, BuildAreaKind::ToolchainRoot).value());
  EXPECT_EQ(
      "//out/Debug/clang_x64/",
      BuildDirForScope(other, &scope, BuildAreaKind::ToolchainRoot).value());
  EXPECT_EQ("//out/Debug/gen/foo/bar/",
            BuildDirForScope(def, &scope, BuildAreaKind::Gen).value());
  EXPECT_EQ("//out/Debug/clang_x64/obj/foo/bar/",
            BuildDirForScope(other, &scope, BuildAreaKind::Obj).value());
}

TEST(FilesystemUtilsTest, CheckInOutputDir) {
  Err err;
  EXPECT_TRUE(
      CheckInOutputDir("//out/Debug/", "//out/Debug/gen/a.h", nullptr, &err));
  EXPECT_FALSE(err.has_error());

  for (const char* path :
       {"//src/a.h", "//out/Debug", "//out/Debug/../../BUILD.qb",
        "//out/Debug/./../Release/a.h"}) {
    Err bad;
    EXPECT_FALSE(CheckInOutputDir("//out/Debug/", path, nullptr, &bad));
    EXPECT_EQ("File is not inside output directory.", bad.message());
    EXPECT_EQ(
        "The given file should be in the output directory. Normally you would "
        "specify\n\"$target_out_dir/foo\" or \"$target_gen_dir/foo\". I "
        "interpreted this as\n\"" +
            std::string(path) + "\".",
        bad.help_text());
  }
}

TEST(FilesystemUtilsTest, FrameworkNameFromFile) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Cocoa.framework", "Cocoa"}, {"A.B.framework", "A.B"},
      {"Cocoa.Framework", ""},      {"Cocoa", ""},
      {"x/Cocoa.framework", ""},    {"x\\Cocoa.framework", ""},
      {"Cocoa.framework/", ""},     {".framework", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, FrameworkNameFromFile(c.in));
}

class FilesystemUtilsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.ok());
    dir_ = temp_dir_.path();
  }
  ScopedTempDir temp_dir_;
  std::string dir_;
};

TEST_F(FilesystemUtilsFileTest, WriteOnlyWhenChanged) {
  std::string path = dir_ + "/a/b/out.txt";
  EXPECT_FALSE(FileContentsEqual(path, ""));

  Err err;
  ASSERT_TRUE(WriteFileWithErr(path, "hello", &err));
  EXPECT_FALSE(err.has_error());
  EXPECT_TRUE(FileContentsEqual(path, "hello"));
  EXPECT_FALSE(FileContentsEqual(path, "hellp"));
  EXPECT_FALSE(FileContentsEqual(path, "hello!"));
  EXPECT_FALSE(FileContentsEqual(path, ""));

  ASSERT_TRUE(WriteFileWithErr(path, std::string("x\0y", 3), nullptr));
  EXPECT_TRUE(FileContentsEqual(path, std::string("x\0y", 3)));
}

// A directory written into before and removed since is made again by the
// next write there.
TEST_F(FilesystemUtilsFileTest, WriteRemakesARemovedDirectory) {
  std::string path = dir_ + "/gone/deeper/out.txt";
  ASSERT_TRUE(WriteFileWithErr(path, "one", nullptr));
  std::string command = "rm -rf '" + dir_ + "/gone'";
  ASSERT_EQ(0, system(command.c_str()));
  Err err;
  ASSERT_TRUE(WriteFileWithErr(path, "two", &err));
  EXPECT_FALSE(err.has_error());
  EXPECT_TRUE(FileContentsEqual(path, "two"));
  ASSERT_TRUE(WriteFileWithErr(dir_ + "/gone/deeper/other.txt", "3", nullptr));
  EXPECT_TRUE(FileContentsEqual(dir_ + "/gone/deeper/other.txt", "3"));
}

TEST_F(FilesystemUtilsFileTest, WriteFailures) {
  // A file where a directory should be.
  std::string blocker = dir_ + "/blocker";
  ASSERT_TRUE(WriteFileWithErr(blocker, "", nullptr));

  Err err;
  EXPECT_FALSE(WriteFileWithErr(blocker + "/sub/x.txt", "data", &err));
  EXPECT_EQ("Unable to create directory.", err.message());
  EXPECT_EQ("I was creating \"" + blocker + "/sub\" for \"" + blocker +
                "/sub/x.txt\" (FILE_ERROR_EXISTS).",
            err.help_text());
  EXPECT_TRUE(err.location().IsNull());
  EXPECT_FALSE(WriteFileWithErr(blocker + "/sub/x.txt", "data", nullptr));

  // A directory where the file should be.
  Err write_err;
  EXPECT_FALSE(WriteFileWithErr(dir_, "data", &write_err));
  EXPECT_EQ("Unable to write file.", write_err.message());
  EXPECT_EQ("I was writing \"" + dir_ +
                "\" (FILE_ERROR_ACCESS_DENIED). The previous file, if any, "
                "was kept.",
            write_err.help_text());
}

}  // namespace
