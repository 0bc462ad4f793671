/*
 * Checks how places in a file are printed, compared and joined into ranges. Files with different
 * names show what the order ignores, since equality still tells them apart. No contents are
 * loaded, as a Location carries only numbers and a pointer.
 */
#include "lang/location.h"

#include <gtest/gtest.h>

#include "lang/input_file.h"

TEST(LocationTest, NullAndDisplay) {
  Location unset;
  EXPECT_TRUE(unset.IsNull());
  EXPECT_EQ(-1, unset.line_number());
  EXPECT_EQ(-1, unset.column_number());
  EXPECT_EQ(0, unset.byte());
  EXPECT_EQ("", unset.ToDisplayString(true));

  InputFile file("//base/BUILD.qb");
  Location loc(&file, 12, 5, 100);
  EXPECT_FALSE(loc.IsNull());
  EXPECT_EQ("//base/BUILD.qb:12:5", loc.ToDisplayString(true));
  EXPECT_EQ("//base/BUILD.qb:12", loc.ToDisplayString(false));

  // A line and column without a file is not the unset location.
  EXPECT_FALSE(Location(nullptr, 1, 1, 0).IsNull());
  EXPECT_EQ("", Location(nullptr, 1, 1, 0).ToDisplayString(true));

  // The location points at the file, so a display name set later changes what it prints.
  file.set_friendly_name("[cmdline]");
  EXPECT_EQ("[cmdline]:12:5", loc.ToDisplayString(true));
}

TEST(LocationTest, OrderIgnoresFileAndByte) {
  InputFile a("//a/BUILD.qb");
  InputFile b("//b/BUILD.qb");
  EXPECT_TRUE(Location(&a, 1, 9, 8) < Location(&a, 2, 1, 0));
  EXPECT_TRUE(Location(&a, 2, 1, 50) < Location(&b, 2, 3, 0));
  // Neither is less than the other, although file and byte differ.
  EXPECT_FALSE(Location(&a, 2, 3, 0) < Location(&b, 2, 3, 7));
  EXPECT_FALSE(Location(&b, 2, 3, 7) < Location(&a, 2, 3, 0));
  EXPECT_TRUE(Location() < Location(&a, 1, 1, 0));
  EXPECT_TRUE(Location(&a, 2, 3, 0) != Location(&b, 2, 3, 0));
  EXPECT_TRUE(Location(&a, 2, 3, 0) == Location(&a, 2, 3, 0));
}

TEST(LocationRangeTest, Union) {
  InputFile f("//a/BUILD.qb");
  InputFile g("//g/BUILD.qb");
  LocationRange first(Location(&f, 1, 1, 0), Location(&f, 1, 4, 3));
  LocationRange second(Location(&f, 2, 2, 10), Location(&f, 3, 1, 20));
  // The ranges do not touch: one ends at 1:4, the other begins at 2:2. In either call order the
  // union runs from 1:1 to 3:1, gap included.
  for (const LocationRange& u : {first.Union(second), second.Union(first)}) {
    EXPECT_EQ(first.begin(), u.begin());
    EXPECT_EQ(second.end(), u.end());
  }

  // Equal begins take the other range's begin, equal ends this range's end:
  // visible through the files, which the order ignores.
  LocationRange in_f(Location(&f, 1, 1, 0), Location(&f, 1, 5, 4));
  LocationRange in_g(Location(&g, 1, 1, 0), Location(&g, 1, 5, 4));
  LocationRange u = in_f.Union(in_g);
  EXPECT_EQ(&g, u.begin().file());
  EXPECT_EQ(&f, u.end().file());

  EXPECT_TRUE(LocationRange().is_null());
  EXPECT_FALSE(first.is_null());
}
