/*
 * Checks how paths and directories are rewritten relative to a build directory and escaped for
 * their destination. Two helpers turn the writer's output into strings, and the directory helper
 * also compares the stream and string forms, so each directory case covers both. The tests first
 * fix the way back to the source root, then rebasing under Ninja escaping, and finally the cases
 * where that way back must itself be escaped or quoted together with the path.
 */
#include "model/build_path_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string WritePath(const BuildPathWriter& writer, std::string_view path) {
  std::ostringstream out;
  writer.WritePath(out, path);
  return out.str();
}

// Writes `dir` to a stream and appends it to a string holding text
// already; both must give the same.
std::string WriteDir(const BuildPathWriter& writer, const std::string& dir) {
  std::ostringstream out;
  writer.WriteDir(out, SourceDir(dir));
  // The text already present shows that the writer appends and does not overwrite.
  std::string appended = "before ";
  writer.AppendDir(&appended, SourceDir(dir));
  EXPECT_EQ("before " + out.str(), appended) << dir;
  return out.str();
}

// Two levels below the root give ../../ even when the source root is empty, since such a directory
// needs no system path. The root itself gives ./ so that the result still ends in a separator.
// From /tmp/out/ the way climbs two levels and then follows the root's own path.
TEST(BuildPathWriterTest, InverseCurrentDir) {
  struct Case {
    const char* dir;
    const char* root;
    const char* inverse;
  } cases[] = {
      {"//out/Debug/", "/home/me/src", "../../"},
      {"//out/Debug/", "", "../../"},
      {"//", "/home/me/src", "./"},
      // A build directory outside the tree goes back through the file
      // system.
      {"/tmp/out/", "/home/me/src", "../../home/me/src/"},
  };
  for (const Case& c : cases) {
    BuildPathWriter writer(SourceDir(c.dir), c.root, EscapingMode::Ninja);
    EXPECT_EQ(c.inverse, writer.inverse_current_dir()) << c.dir;
    EXPECT_EQ(SourceDir(c.dir), writer.current_dir());
    EXPECT_EQ(EscapingMode::Ninja, writer.options().mode);
    EXPECT_EQ(EscapePlatform::Current, writer.options().platform);
    EXPECT_FALSE(writer.options().inhibit_quoting);
  }
}

TEST(BuildPathWriterTest, NinjaPathsAndDirs) {
  BuildPathWriter writer(SourceDir("//out/Debug/"), "/home/me/src",
                         EscapingMode::Ninja);
  struct Case {
    const char* path;
    const char* out;
  } paths[] = {
      {"//out/Debug/obj/a.o", "obj/a.o"},
      {"//out/Debug/", ""},
      {"//out/Debug/a b:$", "a$ b$:$$"},
      {"//base/a b.cc", "../../base/a$ b.cc"},
      {"//out/Debug", "../../out/Debug"},
      {"/usr/include/x.h", "/usr/include/x.h"},
      {"/c:/x", "/c$:/x"},
  };
  // Only a path starting with the current directory including its slash is shortened: //out/Debug
  // without the slash goes back through the source root. A system path keeps its form and is just
  // escaped, so /c:/x becomes /c$:/x.
  for (const Case& c : paths) EXPECT_EQ(c.out, WritePath(writer, c.path));

  Case dirs[] = {
      {"/", "/."},
      {"//", "../.."},
      {"//out/Debug/", "."},
      {"//out/Debug/gen/", "gen"},
      {"//base/", "../../base"},
      {"//a b/", "../../a$ b"},
      {"/usr/lib/", "/usr/lib"},
  };
  // Directories lose their trailing slash, but / would become empty, so it is written as /.
  // instead, and the current directory as a single dot.
  for (const Case& c : dirs) EXPECT_EQ(c.out, WriteDir(writer, c.path));

  std::ostringstream out;
  // The text is escaped without rebasing, so no ../../ appears in front.
  writer.WriteEscaped(out, "obj/a b.o");
  EXPECT_EQ("obj/a$ b.o", out.str());
}

// A build directory outside the tree puts the source root's own path into
// every source path; blanks, '$' and ':' in it must still be escaped.
TEST(BuildPathWriterTest, SourceRootIsEscaped) {
  struct Case {
    EscapingMode mode;
    EscapePlatform platform;
    const char* path;
    const char* dir_out;
  } cases[] = {
      {EscapingMode::Ninja, EscapePlatform::Current,
       "../../my$ src/c$:d/base/x.cc", "../../my$ src/c$:d"},
      {EscapingMode::Depfile, EscapePlatform::Current,
       "../../my\\ src/c:d/base/x.cc", "../../my\\ src/c:d"},
      {EscapingMode::NinjaCommand, EscapePlatform::Posix,
       "../../my\\$ src/c$:d/base/x.cc", "../../my\\$ src/c$:d"},
      {EscapingMode::NinjaCommand, EscapePlatform::Windows,
       "\"../../my$ src/c$:d/base/x.cc\"", "\"../../my$ src/c$:d\""},
      {EscapingMode::None, EscapePlatform::Current,
       "../../my src/c:d/base/x.cc", "../../my src/c:d"},
  };
  for (const Case& c : cases) {
    BuildPathWriter writer(SourceDir("/tmp/out/"), "/my src/c:d", c.mode);
    EscapeOptions options = writer.options();
    // Setting the platform by hand makes the Posix and Windows rows give the same result on any
    // host.
    options.platform = c.platform;
    writer.set_options(options);
    EXPECT_EQ(c.path, WritePath(writer, "//base/x.cc"));
    // The source root takes its own route: the way back without its last slash, escaped by itself
    // with nothing joined to it.
    EXPECT_EQ(c.dir_out, WriteDir(writer, "//"));
  }
}

TEST(BuildPathWriterTest, WindowsQuotingCoversWholePath) {
  BuildPathWriter writer(SourceDir("//out/Debug/"), "/home/me/src",
                         EscapingMode::NinjaCommand);
  EscapeOptions options = writer.options();
  options.platform = EscapePlatform::Windows;
  writer.set_options(options);
  // The blank is in the second half, yet the opening quote must stand before ../../, so both
  // halves have to be escaped as one text. Without a blank, as in the next case, no quotes appear.
  EXPECT_EQ("\"../../base/a$ b.cc\"", WritePath(writer, "//base/a b.cc"));
  EXPECT_EQ("../../base/ab.cc", WritePath(writer, "//base/ab.cc"));
  EXPECT_EQ("\"gen/a$ b\"", WriteDir(writer, "//out/Debug/gen/a b/"));

  // Longer than the stack buffer once joined with the way back.
  std::string long_name(1100, 'x');
  // The joined text has 6 + 1100 + 2 = 1108 bytes and takes the branch that builds a string on the
  // heap; the quotes must still enclose it whole.
  EXPECT_EQ("\"../../" + long_name + "$ y\"",
            WritePath(writer, "//" + long_name + " y"));
  EXPECT_EQ("\"../../" + long_name + "$ y\"",
            WriteDir(writer, "//" + long_name + " y/"));
}

}  // namespace
