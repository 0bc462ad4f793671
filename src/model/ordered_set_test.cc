/*
 * Checks that an OrderedSet keeps a value at the place of its first insertion, whether values come
 * singly, as a vector or as another set, and that copies and moves have a working lookup of their
 * own.
 */
#include "model/ordered_set.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lang/source_dir.h"

namespace {

// Copies in iteration order, so comparing the result checks order as well as membership.
template <typename T>
std::vector<T> Members(const OrderedSet<T>& set) {
  return std::vector<T>(set.begin(), set.end());
}

}  // namespace

TEST(OrderedSetTest, KeepsFirstInsertionOrder) {
  OrderedSet<std::string> set;
  EXPECT_TRUE(set.Append("b"));
  EXPECT_TRUE(set.Append("a"));
  EXPECT_FALSE(set.Append("b"));
  EXPECT_TRUE(set.Append("c"));
  EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), Members(set));
  EXPECT_EQ(3u, set.size());
  EXPECT_TRUE(set.Contains("a"));
  EXPECT_FALSE(set.Contains("d"));
  EXPECT_EQ("a", set[1]);
}

TEST(OrderedSetTest, AppendRangesAndSets) {
  OrderedSet<SourceDir> set;
  set.Append(SourceDir("//b/"));
  // //b/ is already present and keeps its first place; only //a/ and //c/ are added.
  set.Append(std::vector<SourceDir>{SourceDir("//a/"), SourceDir("//b/"),
                                    SourceDir("//c/")});
  OrderedSet<SourceDir> other;
  other.Append(SourceDir("//d/"));
  other.Append(SourceDir("//a/"));
  set.Append(other);
  EXPECT_EQ((std::vector<SourceDir>{SourceDir("//b/"), SourceDir("//a/"),
                                    SourceDir("//c/"), SourceDir("//d/")}),
            Members(set));
}

TEST(OrderedSetTest, CopiesAndMovesStayValid) {
  OrderedSet<std::string> set;
  set.Append("x");
  set.Append("y");
  OrderedSet<std::string> copy = set;
  // Added after the copy was made, so it must not show up there.
  set.Append("z");
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Members(copy));
  // Fails if the copied elements came without their lookup.
  EXPECT_FALSE(copy.Append("x"));

  OrderedSet<std::string> moved = std::move(set);
  EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), Members(moved));
  EXPECT_TRUE(moved.Append("w"));
  EXPECT_EQ("w", moved[3]);

  copy = moved;
  EXPECT_EQ((std::vector<std::string>{"x", "y", "z", "w"}), Members(copy));
}
