/*
 * Checks the path arithmetic with tables of inputs and expected texts, one table for nearly every
 * function, each run by a loop that names the failing case. The tables vary the source root as
 * well as the path, because an empty root, a root with a trailing slash and "/" itself take
 * different routes through the code. Apart from the working-directory test, nothing here touches
 * the file system, so the paths need not exist.
 */
#include "lang/filesystem_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

// One row: the source root, the path before and the path expected after. An empty `root` means
// that ".." cannot leave "//".
struct NormalizeCase {
  const char* root;
  const char* in;
  const char* out;
};

// The same climb ends differently with and without a root. In "//a/../../b" the first ".." removes
// "a/"; the second is dropped when the root is empty, giving "//b", but with "/home/me/src" it
// moves to the root's parent and gives "/home/me/b". Five ".." under that root use up its parents
// and stop at "/".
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
    // A fresh copy for each row, since the function edits its argument.
    std::string path = c.in;
    NormalizePathInPlace(&path, c.root);
    EXPECT_EQ(c.out, path) << "root '" << c.root << "' path '" << c.in << "'";
  }
}

// The expected texts depend on three things besides the input: whether a root is known, whether
// the result is a file or a directory, and whether it falls under the root. From "//base/",
// "../../x.cc" is held at "//x.cc" without a root but becomes "/home/me/x.cc" with "/home/me/src".
TEST(FilesystemUtilsTest, ResolveAgainstDir) {
  struct Case {
    const char* root;
    const char* dir;
    const char* in;
    // False asks for a directory, whose result gains a trailing slash: "sub" and "sub/" both give
    // "//base/sub/".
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

// Trailing separators on either side must not matter, while a shared prefix that ends inside a
// name must not match, as with "src" and "srcx".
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
    // Filled beforehand to show that a failed call empties the output instead of leaving old text
    // in it.
    std::string out = "junk";
    EXPECT_EQ(c.out != nullptr, SourceAbsoluteIfUnderRoot(c.root, c.path, &out))
        << c.path;
    // A null expectation stands for the empty text here; building a string from a null pointer is
    // not allowed.
    EXPECT_EQ(c.out ? c.out : "", out) << c.path;
  }
}

// Covers the three rewrites: "//" replaced by the root, the slash before a drive letter dropped,
// and other paths passed through. With an empty root "//a/b" turns into the relative "a/b".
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

// With an empty root the texts are compared as they stand, so "//a/b" from "//a/b/" is "../b".
// When a system path is involved and a root is known, both sides become system paths and the same
// place gives ".". For "/q/x" from "//a/b/" under "/r", three levels of "/r/a/b/" are climbed,
// giving "../../../q/x".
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
    // The destination goes through SourceDir, so the rows spell it with its trailing slash.
    EXPECT_EQ(c.out, RebasePathString(c.path, SourceDir(c.dest), c.root))
        << "root '" << c.root << "' path '" << c.path << "' dest '" << c.dest
        << "'";
  }
}

// Shows when the leading dot appears. From "/out/Debug", "/out" is a single step up and is written
// "./..", while "/out/Release/x" takes one step up and two down and needs no "./".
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

// The two roots get a dot because cutting their last slash would leave an empty text or turn "//"
// into "/".
TEST(FilesystemUtilsTest, DirStringWithoutSlash) {
  EXPECT_EQ("", DirStringWithoutSlash(SourceDir()));
  EXPECT_EQ("/.", DirStringWithoutSlash(SourceDir("/")));
  EXPECT_EQ("//.", DirStringWithoutSlash(SourceDir("//")));
  EXPECT_EQ("//a/b", DirStringWithoutSlash(SourceDir("//a/b/")));
  EXPECT_EQ("/usr", DirStringWithoutSlash(SourceDir("/usr/")));
}

// The result ends in a slash whether or not the input does. "/home" has fewer components than the
// root and "srcx" differs from "src" as a whole name, so both stay system-absolute.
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
  // A null buffer makes getcwd() allocate one of the needed size, as common C libraries do; the
  // caller has to free it.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_NE(nullptr, cwd);
  std::string dir = cwd;
  free(cwd);
  // Using the working directory itself as the root must give the top of the source tree, wherever
  // the test is run.
  EXPECT_EQ("//", SourceDirForWorkingDir(dir).value());
  // Without a root the expected value depends on the machine, so it is computed from the same
  // directory text.
  EXPECT_EQ(SourceDirForSystemPath("", dir), SourceDirForWorkingDir(""));
}

}  // namespace
