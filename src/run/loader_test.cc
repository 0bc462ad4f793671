#include "run/loader.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/source_dir.h"
#include "lang/source_file.h"

namespace {

// The build file of a directory must be the file that normalising the
// joined text gives, whether or not the directory was normal to begin with.
TEST(BuildFileForDirTest, EqualsTheNormalisedJoin) {
  const char* dirs[] = {
      "//",
      "/",
      "//a/",
      "//apps/app0001/",
      "//a/b.c/d/",
      "//a/.b/..c/...//",
      "/usr/include/",
      "/C:/src/",
      "//a//b/",
      "///a/",
      "//a/./b/",
      "//a/../b/",
      "//../x/",
      "//a/b/..",
      "//a\\b\\",
      "/a/../../",
      "//a",
      "a/b/",
      "",
      // Longer than the stack buffer the common case uses.
      "//aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"
      "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/"
      "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc/"
      "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/",
  };
  for (const char* text : dirs) {
    SourceDir dir(text);
    SourceFile expected(dir.value() + "BUILD.qb");
    SourceFile file = BuildFileForDir(dir);
    EXPECT_EQ(expected, file) << text;
    EXPECT_EQ(expected.value(), file.value()) << text;
    EXPECT_EQ(expected.kind(), file.kind()) << text;
  }
}

}  // namespace
