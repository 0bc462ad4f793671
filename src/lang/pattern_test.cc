/*
 * Tests pattern parsing, matching and list filling through the public interface. Two table-driven
 * tests compare the parsed pieces and the match results case by case; the other two cover a list
 * of several patterns and the state left by bad input. The error checks look at the message and
 * help text, not at locations.
 */
#include "lang/pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/value.h"

namespace {

Value StringList(const std::vector<const char*>& items) {
  Value list(nullptr, ValueType::kList);
  for (const char* item : items) list.list_value().emplace_back(nullptr, item);
  return list;
}

TEST(PatternTest, Parsing) {
  using S = WildcardPattern::Subrange;
  struct Case {
    const char* pattern;
    std::vector<S> subranges;
    bool is_suffix;
  } cases[] = {
      {"", {}, false},
      {"*", {S(S::ANYTHING)}, false},
      {"**", {S(S::ANYTHING)}, false},
      {"*.cc", {S(S::ANYTHING), S(S::LITERAL, ".cc")}, true},
      {"*\\b*", {S(S::ANYTHING), S(S::PATH_BOUNDARY), S(S::ANYTHING)}, false},
      {"a\\*b", {S(S::LITERAL, "a*b")}, false},
      {"a\\", {S(S::LITERAL, "a\\")}, false},
      {"\\bx\\\\", {S(S::PATH_BOUNDARY), S(S::LITERAL, "x\\")}, false},
      {"a*b*",
       {S(S::LITERAL, "a"), S(S::ANYTHING), S(S::LITERAL, "b"), S(S::ANYTHING)},
       false},
  };
  for (const auto& c : cases) {
    WildcardPattern pattern(c.pattern);
    // ASSERT stops the test on a size mismatch, because the loop below indexes both vectors up to
    // the expected size.
    ASSERT_EQ(c.subranges.size(), pattern.subranges().size()) << c.pattern;
    for (size_t i = 0; i < c.subranges.size(); i++) {
      EXPECT_EQ(c.subranges[i].kind, pattern.subranges()[i].kind) << c.pattern;
      EXPECT_EQ(c.subranges[i].literal, pattern.subranges()[i].literal)
          << c.pattern;
    }
    EXPECT_EQ(c.is_suffix, pattern.is_suffix()) << c.pattern;
  }
}

TEST(PatternTest, Matching) {
  // The "a*\\b" rows pin down the end rule: "a/" and "ab/" match through their real slash, while
  // "ab" fails because a '*' never hands the end of the text to the next piece. "foo\\b" does
  // match "foo", as there the boundary follows a literal.
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"*", "", true},
      {"*", "anything/at/all", true},
      {"", "", true},
      {"", "a", false},
      {"*.cc", "a.cc", true},
      {"*.cc", "dir/a.cc", true},
      {"*.cc", ".cc", true},
      {"*.cc", "a.cc.orig", false},
      {"*\\bwin/*", "win/x.cc", true},
      {"*\\bwin/*", "a/win/x.cc", true},
      {"*\\bwin/*", "darwin/x.cc", false},
      {"foo\\b", "foo", true},
      {"foo\\b", "foo/", true},
      {"foo\\b", "foobar", false},
      {"a*\\b", "a/", true},
      {"a*\\b", "ab/", true},
      {"a*\\b", "ab", false},
      {"a*\\b", "ab/c", false},
      {"\\b", "", true},
      {"\\b\\b", "/", true},
      {"a\\*b", "a*b", true},
      {"a\\*b", "axb", false},
      {"a\\", "a\\", true},
      {"a*b*c", "abxbc", true},
      {"a*b*c", "abxb", false},
      {"*_win.cc", "foo_WIN.cc", false},
      {"a*", "a", true},
      {"*a", "", false},
  };
  for (const auto& c : cases) {
    // Each case runs through a list and through a bare pattern, which must agree.
    WildcardPatternList list;
    Err err;
    list.FillFromValue(StringList({c.pattern}), &err);
    ASSERT_FALSE(err.has_error());
    EXPECT_EQ(c.matches, list.AnyMatches(Value(nullptr, c.text)))
        << "pattern '" << c.pattern << "' text '" << c.text << "'";
    EXPECT_EQ(c.matches, WildcardPattern(c.pattern).Matches(c.text))
        << "pattern '" << c.pattern << "' text '" << c.text << "'";
  }
}

TEST(PatternTest, ListMatchesAnyPatternAndOnlyStrings) {
  WildcardPatternList list;
  Err err;
  list.FillFromValue(StringList({"*.h", "*_win.cc"}), &err);
  ASSERT_FALSE(err.has_error());
  EXPECT_EQ(2u, list.patterns().size());
  EXPECT_TRUE(list.AnyMatches(Value(nullptr, "a.h")));
  EXPECT_TRUE(list.AnyMatches(Value(nullptr, "a_win.cc")));
  EXPECT_FALSE(list.AnyMatches(Value(nullptr, "a.cc")));
  // A list is not searched for strings, so this fails even though "a.h" alone matches.
  EXPECT_FALSE(list.AnyMatches(StringList({"a.h"})));
  EXPECT_FALSE(list.AnyMatches(Value(nullptr, int64_t{1})));

  // Without patterns nothing matches, not even the empty text that a pattern made from "" would
  // match.
  WildcardPatternList empty;
  EXPECT_FALSE(empty.AnyMatches(Value(nullptr, "")));
}

TEST(PatternTest, FillErrors) {
  WildcardPatternList list;
  Err err;
  list.FillFromValue(StringList({"*.h"}), &err);
  ASSERT_EQ(1u, list.patterns().size());

  // A bad element keeps the patterns before it.
  Value mixed = StringList({"*.cc"});
  mixed.list_value().emplace_back(nullptr, int64_t{2});
  mixed.list_value().emplace_back(nullptr, "*.h");
  list.FillFromValue(mixed, &err);
  EXPECT_EQ("This is not a string.", err.message());
  EXPECT_EQ("Instead I see a integer = 2", err.help_text());
  // The old "*.h" was cleared and filling stopped at the 2, so "*.cc" is the one pattern left and
  // the "*.h" after the number is not reached.
  ASSERT_EQ(1u, list.patterns().size());
  EXPECT_TRUE(list.AnyMatches(Value(nullptr, "a.cc")));

  Err not_list;
  list.FillFromValue(Value(nullptr, "*.cc"), &not_list);
  EXPECT_EQ("This value must be a list.", not_list.message());
  EXPECT_EQ("", not_list.help_text());
  EXPECT_TRUE(list.is_empty());
}

}  // namespace
