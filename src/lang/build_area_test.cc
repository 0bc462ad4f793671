/*
 * Checks the directory layout and the output-directory check on literal paths. The contexts vary
 * the toolchain, default or not, and put the build directory inside or outside the source tree, so
 * that every branch of the mirroring is reached. The scopes are built on a null Settings pointer,
 * since the test needs just their source directory.
 */
#include "lang/build_area.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/err.h"
#include "lang/scope.h"

namespace {

TEST(BuildAreaTest, BuildDirLayout) {
  // The contexts keep a view of this name, so it has to be a local that outlives them, not a
  // temporary.
  const std::string clang = "clang_x64";
  BuildAreaContext in_tree{SourceDir("//out/Debug/"), clang, true};
  BuildAreaContext other{SourceDir("//out/Debug/"), clang, false};
  BuildAreaContext outside{SourceDir("/tmp/out/"), clang, true};

  EXPECT_EQ("", BuildDirPrefix(clang, true, BuildAreaKind::ToolchainRoot));
  EXPECT_EQ("gen/", BuildDirPrefix(clang, true, BuildAreaKind::Gen));
  EXPECT_EQ("clang_x64/",
            BuildDirPrefix(clang, false, BuildAreaKind::ToolchainRoot));
  EXPECT_EQ("clang_x64/obj/", BuildDirPrefix(clang, false, BuildAreaKind::Obj));

  // "/tmp/out/gen/x/" loses the build directory's text and lands below the area's own prefix,
  // hence "gen/gen/x/"; "/tmp/outx/" does not match "/tmp/out/" with its slash and goes to
  // ABS_PATH.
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

  // The resulting directory ends in a slash although "gen/a" does not.
  EXPECT_EQ("//out/Debug/gen/a/",
            BuildDirRelativeToSourceDir("gen/a", "//out/Debug/").value());
  // ".." takes away "Debug/", so the result leaves the build directory: joining makes no
  // containment check.
  EXPECT_EQ("//out/x/",
            BuildDirRelativeToSourceDir("../x/", "//out/Debug/").value());
  EXPECT_EQ("//out/Debug/",
            BuildDirRelativeToSourceDir("", "//out/Debug/").value());
}

TEST(BuildAreaTest, BuildDirForScope) {
  const std::string clang = "clang_x64";
  BuildAreaContext def{SourceDir("//out/Debug/"), clang, true};
  BuildAreaContext other{SourceDir("//out/Debug/"), clang, false};

  Scope parent(static_cast<const Settings*>(nullptr));
  // Set on the parent alone, so the child scope has to find the directory through it.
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

TEST(BuildAreaTest, CheckInOutputDir) {
  Err err;
  EXPECT_TRUE(
      CheckInOutputDir("//out/Debug/", "//out/Debug/gen/a.h", nullptr, &err));
  EXPECT_FALSE(err.has_error());

  // These fail for different reasons: another tree, the directory without its slash, and paths
  // that begin with its text but climb out, as "//out/Debug/../../BUILD.qb" resolves to
  // "//BUILD.qb".
  for (const char* path :
       {"//src/a.h", "//out/Debug", "//out/Debug/../../BUILD.qb",
        "//out/Debug/./../Release/a.h"}) {
    Err bad;
    EXPECT_FALSE(CheckInOutputDir("//out/Debug/", path, nullptr, &bad));
    EXPECT_EQ("File is not inside output directory.", bad.message());
    // The help text quotes the path as passed in, not its normalised form.
    EXPECT_EQ(
        "The given file should be in the output directory. Normally you would "
        "specify\n\"$target_out_dir/foo\" or \"$target_gen_dir/foo\". I "
        "interpreted this as\n\"" +
            std::string(path) + "\".",
        bad.help_text());
  }
}

}  // namespace
