#include "lang/spelling.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

TEST(SpellingTest, FindClosestSpelling) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> candidates;
    std::string_view expected;
  };
  const Case kCases[] = {
      // Of equally near candidates the first wins.
      {"sourcs", {"deps", "sources", "source"}, "sources"},
      {"sourcs", {"deps", "source", "sources"}, "source"},
      // A nearer candidate later in the list still wins.
      {"cflags", {"ldflags", "cflag"}, "cflag"},
      {"xyz", {"sources"}, ""},
      {"", {"ab", "abcd"}, "ab"},
      {"", {"abcd"}, ""},
      {"abc", {}, ""},
      {"abc", {"abc"}, "abc"},
      // Three edits are the most that count.
      {"abcdef", {"abc"}, "abc"},
      {"abcdefg", {"abc"}, ""},
      {"abc", {"xyz"}, "xyz"},
      {"abcd", {"wxyz"}, ""},
      // Case matters.
      {"DEPS", {"deps"}, ""},
      {"Deps", {"deps"}, "deps"},
      // Insertions, deletions and replacements anywhere.
      {"public_dpes", {"public_deps", "private_deps"}, "public_deps"},
      {"testonly", {"testonl_y"}, "testonl_y"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.expected, FindClosestSpelling(c.text, c.candidates))
        << "'" << c.text << "'";
  }
}

TEST(SpellingTest, ResultViewsTheCandidate) {
  std::vector<std::string_view> candidates = {"alpha", "beta"};
  EXPECT_EQ(candidates[1].data(),
            FindClosestSpelling("bta", candidates).data());
}

}  // namespace
