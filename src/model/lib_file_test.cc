/*
 * Checks that an entry holds either a name or a file, and that equality and order depend on its
 * text alone.
 */
#include "model/lib_file.h"

#include <gtest/gtest.h>

#include <set>

TEST(LibFileTest, NameAndFileEntries) {
  LibFile name("pthread");
  EXPECT_FALSE(name.is_source_file());
  EXPECT_EQ("pthread", name.value());
  EXPECT_EQ("pthread", name.name());
  EXPECT_TRUE(name.source_file().is_null());

  LibFile file(SourceFile("//foo/libbar.a"));
  EXPECT_TRUE(file.is_source_file());
  EXPECT_EQ("//foo/libbar.a", file.value());
  EXPECT_TRUE(file.name().empty());
  EXPECT_EQ(SourceFile("//foo/libbar.a"), file.source_file());
}

// The name "z" differs from the file "//z" because their texts differ. In the sorted set '/'
// (0x2F) comes before 'B' (0x42) and 'a' (0x61), so the file leads and "a" precedes "ab".
TEST(LibFileTest, ComparedByText) {
  EXPECT_EQ(LibFile("z"), LibFile("z"));
  EXPECT_NE(LibFile("z"), LibFile(SourceFile("//z")));
  EXPECT_EQ(LibFile(SourceFile("//a/z.a")), LibFile(SourceFile("//a/z.a")));

  // Byte by byte, a prefix first; names and files share one order.
  std::set<LibFile> sorted = {LibFile("ab"), LibFile(SourceFile("//x.a")),
                              LibFile("a"), LibFile("B")};
  std::vector<std::string> texts;
  for (const LibFile& lib : sorted) texts.push_back(lib.value());
  EXPECT_EQ((std::vector<std::string>{"//x.a", "B", "a", "ab"}), texts);
}
