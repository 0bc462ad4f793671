/*
 * Checks how SourceDir is built, how it resolves files and directories, and the exact error texts,
 * mostly with tables of inputs and expected results. Each row of a resolving table gets its own
 * Err, so an error in one row can't reach the next. The closing checks call CheckPathInput and
 * ResolvePathString directly and share one Err between successive calls.
 */
#include "lang/source_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/err.h"
#include "lang/source_file.h"
#include "lang/value.h"

namespace {

TEST(SourceDirTest, Construction) {
  struct Case {
    const char* in;
    const char* value;
  } cases[] = {
      {"//foo", "//foo/"}, {"//foo/", "//foo/"}, {"C:\\work\\", "C:\\work\\"},
      {"", "/"},           {"/usr/", "/usr/"},   {"//a/../b", "//a/../b/"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, SourceDir(c.in).value());

  EXPECT_TRUE(SourceDir().is_null());
  // The empty text becomes "/", so unlike the default value it isn't null.
  EXPECT_FALSE(SourceDir("").is_null());
  EXPECT_TRUE(SourceDir("//").is_source_absolute());
  EXPECT_TRUE(SourceDir("/").is_system_absolute());
  // Equality compares interned handles, so this holds because the constructor adds the slash
  // before interning.
  EXPECT_EQ(SourceDir("//a"), SourceDir("//a/"));
  EXPECT_NE(SourceDir("//a/"), SourceDir("//b/"));
}

// The root decides how far a path can climb. With /home/me/src, "../../x.h" from //a/ means
// /home/me/src/a/../../x.h and leaves the tree as /home/me/x.h; with no root it stops at //. In
// the other direction, /usr/inc/a.h under the root /usr becomes //inc/a.h.
TEST(SourceDirTest, ResolveFile) {
  struct Case {
    const char* dir;
    const char* root;
    const char* in;
    const char* out;
  } cases[] = {
      {"//base/", "", "foo.cc", "//base/foo.cc"},
      {"//base/", "/home/me/src", "foo.cc", "//base/foo.cc"},
      {"//base/", "", "//x/y.cc", "//x/y.cc"},
      {"//q/", "/home/me/src", "/usr/include/stdio.h", "/usr/include/stdio.h"},
      {"//q/", "/usr", "/usr/inc/a.h", "//inc/a.h"},
      {"//a/", "/home/me/src", "../../x.h", "/home/me/x.h"},
      {"//a/", "", "../../x.h", "//x.h"},
      {"//a/", "", "b\\", "//a/b/"},
  };
  for (const auto& c : cases) {
    Err err;
    SourceFile file =
        SourceDir(c.dir).ResolveFile(Value(nullptr, c.in), &err, c.root);
    EXPECT_FALSE(err.has_error()) << c.in;
    EXPECT_EQ(c.out, file.value()) << c.in;
  }

  Err err;
  SourceFile cc =
      SourceDir("//a/").ResolveFile(Value(nullptr, "b.cc"), &err, "");
  // Resolution uses the constructor that skips normalising, which must still set the kind.
  EXPECT_EQ(SourceFileKind::Cpp, cc.kind());
}

// From //base/, "../.." climbs one level above the root /home/me/src and gives /home/me/, while an
// absolute path inside the root turns source-absolute.
TEST(SourceDirTest, ResolveDir) {
  struct Case {
    const char* dir;
    const char* root;
    const char* in;
    const char* out;
  } cases[] = {
      {"//base/", "", "sub", "//base/sub/"},
      {"//base/", "", ".", "//base/"},
      {"//base/", "", "//", "//"},
      {"//base/", "/home/me/src", "sub/", "//base/sub/"},
      {"//base/", "/home/me/src", "../..", "/home/me/"},
      {"//base/", "/home/me/src", "/home/me/src/x", "//x/"},
  };
  for (const auto& c : cases) {
    Err err;
    SourceDir dir =
        SourceDir(c.dir).ResolveDir(Value(nullptr, c.in), &err, c.root);
    EXPECT_FALSE(err.has_error()) << c.in;
    EXPECT_EQ(c.out, dir.value()) << c.in;
    // Resolved directories bypass the public constructor; comparing with one it built shows that
    // both intern the same text.
    EXPECT_EQ(SourceDir(c.out), dir) << c.in;
  }
}

// The list and integer rows fail the type check, so they get its message and not one about paths.
TEST(SourceDirTest, ResolveErrors) {
  SourceDir base("//base/");
  Value list(nullptr, ValueType::kList);
  struct Case {
    bool as_file;
    Value value;
    const char* message;
    const char* help;
  } cases[] = {
      {true, Value(nullptr, "foo/"), "File path ends in a slash.",
       "You specified the path\n  foo/\nand it ends in a slash, indicating "
       "you think it's a directory.\nBut here you're supposed to be listing "
       "a file."},
      {true, Value(nullptr, ""), "Empty file path.",
       "You can't use empty strings as file paths."},
      {false, Value(nullptr, ""), "Empty directory path.",
       "You can't use empty strings as directories."},
      {true, list, "This is not a string.", "Instead I see a list = []"},
      {false, Value(nullptr, int64_t{3}), "This is not a string.",
       "Instead I see a integer = 3"},
  };
  for (const auto& c : cases) {
    Err err;
    if (c.as_file) {
      EXPECT_TRUE(base.ResolveFile(c.value, &err, "").is_null());
    } else {
      EXPECT_TRUE(base.ResolveDir(c.value, &err, "").is_null());
    }
    EXPECT_EQ(c.message, err.message());
    EXPECT_EQ(c.help, err.help_text());
  }

  // Only '/' counts as a trailing slash of a file.
  Err err;
  EXPECT_TRUE(CheckPathInput(true, Value(), "a\\", &err));
  EXPECT_TRUE(CheckPathInput(false, Value(), "a/", &err));
  EXPECT_FALSE(err.has_error());
}

TEST(SourceDirTest, ResolvePathString) {
  std::string out = "junk";
  Err err;
  SourceDir::ResolvePathString(&out, "//base/", Value(), "../x", &err, "");
  EXPECT_FALSE(err.has_error());
  EXPECT_EQ("//x/", out);

  // out still holds "//x/" from the call above, so the empty result shows that a failure clears
  // it.
  SourceDir::ResolvePathString(&out, "//base/", Value(), "", &err, "");
  EXPECT_EQ("", out);
  EXPECT_EQ("Empty directory path.", err.message());
  EXPECT_EQ("You can't use empty strings as directories.", err.help_text());
}

}  // namespace
