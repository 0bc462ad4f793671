/*
 * Runs tables of paths through each path helper and compares the results with exact strings. The
 * tables dwell on roots, repeated separators, empty paths and embedded NUL bytes, where the rules
 * differ from plain splitting. Each failure prints the input, so the row can be found.
 */
#include "base/path_util.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

struct OneArgCase {
  // A std::string, because rows with the s suffix carry a NUL inside; a plain literal would be cut
  // there before reaching the helper.
  std::string path;
  const char* result;
};

TEST(PathUtilTest, StripTrailingSeparators) {
  // "//" stays but "///" and "////" shrink to "/". The last row is cut to "a/" first and then
  // stripped.
  const OneArgCase cases[] = {
      {"/", "/"},  {"//", "//"},   {"///", "/"},    {"////", "/"},
      {"a/", "a"}, {"a//", "a"},   {"//a/", "//a"}, {"/a//", "/a"},
      {"", ""},    {"a/b", "a/b"}, {"a/\0/"s, "a"},
  };
  for (const OneArgCase& c : cases) {
    EXPECT_EQ(c.result, PathStripTrailingSeparators(c.path)) << c.path;
  }
}

TEST(PathUtilTest, DirName) {
  // "///a" gives "//", since the cut before the last slash leaves exactly two. A backslash is an
  // ordinary character, so "a\b" has no directory part.
  const OneArgCase cases[] = {
      {"a/b/c", "a/b"}, {"a/b/", "a"},     {"a//b", "a"},  {"/a", "/"},
      {"/", "/"},       {"//a", "//"},     {"///a", "//"}, {"//", "//"},
      {"a", "."},       {"", "."},         {"./a", "."},   {"a/..", "a"},
      {"a\\b", "."},    {"x/y\0/z"s, "x"},
  };
  for (const OneArgCase& c : cases) {
    EXPECT_EQ(c.result, PathDirName(c.path)) << c.path;
  }
}

TEST(PathUtilTest, BaseName) {
  const OneArgCase cases[] = {
      {"a/b", "b"}, {"a/b/", "b"}, {"/", "/"},   {"//", "//"},      {"a", "a"},
      {"", ""},     {"/a", "a"},   {"///", "/"}, {"a/b\0/c"s, "b"},
  };
  for (const OneArgCase& c : cases) {
    EXPECT_EQ(c.result, PathBaseName(c.path)) << c.path;
  }
}

TEST(PathUtilTest, Append) {
  struct Case {
    std::string base;
    std::string component;
    const char* result;
  } cases[] = {
      {"a", "b", "a/b"},     {"a/", "b", "a/b"},  {"a//", "b", "a/b"},
      {"/", "b", "/b"},      {"//", "b", "//b"},  {"", "b", "b"},
      {"a", "", "a"},        {"a/", "", "a"},     {".", "b", "b"},
      {".", "", "."},        {"a", "b/", "a/b/"}, {"a", "b\0c"s, "a/b"},
      {"a\0x"s, "b", "a/b"}, {"./", "b", "./b"},
  };
  // A separator at the end of the component is kept, as in "a/b/"; only the base is stripped.
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, PathAppend(c.base, c.component))
        << c.base << " + " << c.component;
  }
}

TEST(PathUtilTest, Components) {
  using V = std::vector<std::string>;
  struct Case {
    std::string path;
    // A "." is dropped only at the start: "./a" gives one part, "a/./b" three. The paths "." and
    // "" give none.
    V components;
  } cases[] = {
      {"a/b/c", {"a", "b", "c"}},
      {"/a/b", {"/", "a", "b"}},
      {"//a", {"//", "a"}},
      {"./a", {"a"}},
      {"a/./b", {"a", ".", "b"}},
      {"a/../b", {"a", "..", "b"}},
      {"a//b", {"a", "b"}},
      {"///", {"/"}},
      {"/", {"/"}},
      {"a/b/", {"a", "b"}},
      {".", {}},
      {"", {}},
      {"a/b\0/c"s, {"a", "b"}},
  };
  for (const Case& c : cases) {
    // The old entry must be gone afterwards, which shows that the output is replaced and not
    // appended to.
    V out = {"stale"};
    PathComponents(c.path, &out);
    EXPECT_EQ(c.components, out) << c.path;
    // The viewing split gives the same parts.
    std::vector<std::string_view> views = {"stale"};
    PathComponentViews(c.path, &views);
    // The views are copied into strings to compare them; c.path is still alive here, so they are
    // valid.
    EXPECT_EQ(c.components, V(views.begin(), views.end())) << c.path;
  }
}

}  // namespace
