/*
 * Checks the directory derived from a name, and that the contents and the extra names read back as
 * set.
 */
#include "lang/input_file.h"

#include <gtest/gtest.h>

TEST(InputFileTest, DirectoryFromName) {
  struct Case {
    const char* name;
    const char* dir;
  } cases[] = {
      {"//base/BUILD.qb", "//base/"},
      {"//BUILD.qb", "//"},
      {"/abs/dir/x.qbi", "/abs/dir/"},
      {"", ""},
  };
  // The empty name has no '/', so its directory stays empty.
  for (const Case& c : cases) {
    InputFile file(c.name);
    EXPECT_EQ(c.name, file.name());
    EXPECT_EQ(c.dir, file.dir()) << c.name;
  }
}

TEST(InputFileTest, ContentsAndNames) {
  InputFile file("//a/BUILD.qb");
  EXPECT_FALSE(file.contents_loaded());
  EXPECT_TRUE(file.friendly_name().empty());
  // Storing the text is what turns contents_loaded() true; the two names play no part.
  file.SetContents("x = 1\n");
  file.set_physical_name("/src/a/BUILD.qb");
  file.set_friendly_name("the args");
  EXPECT_TRUE(file.contents_loaded());
  EXPECT_EQ("x = 1\n", file.contents());
  EXPECT_EQ("/src/a/BUILD.qb", file.physical_name());
  EXPECT_EQ("the args", file.friendly_name());
}
