/*
 * Checks JoinText twice over: static_asserts make the compiler evaluate it, and the run-time cases
 * cover empty, repeated and raw parts and the size of the result.
 */
#include "base/joined_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

constexpr char kShared[] = "shared\n";

// Evaluated by the compiler: a wrong size or a stray NUL fails the build.
constexpr auto kJoined = JoinText("head\n", kShared, "tail\n");
// Both sides count one terminator: 5 + 7 + 5 characters and a NUL make 18.
static_assert(kJoined.size() == sizeof("head\nshared\ntail\n"));
static_assert(std::string_view(kJoined.data()) == "head\nshared\ntail\n");

TEST(JoinedTextTest, Cases) {
  struct Case {
    const char* name;
    std::string_view joined;
    std::string_view expected;
  };
  static constexpr auto kOne = JoinText("only");
  static constexpr auto kEmptyParts = JoinText("", "a", "", "b", "");
  static constexpr auto kAllEmpty = JoinText("", "");
  static constexpr auto kRepeated = JoinText(kShared, "-", kShared);
  static constexpr auto kRaw = JoinText(R"(quote "x"
back\slash
)", kShared);
  const Case cases[] = {
      {"one part", kOne.data(), "only"},
      {"empty parts add nothing", kEmptyParts.data(), "ab"},
      {"all empty", kAllEmpty.data(), ""},
      {"one block twice", kRepeated.data(), "shared\n-shared\n"},
      {"raw literal kept byte for byte", kRaw.data(),
       "quote \"x\"\nback\\slash\nshared\n"},
  };
  // The joined views were built from data() and end at the first NUL, so a terminator left between
  // two parts would cut the text short and fail here.
  for (const Case& c : cases) {
    EXPECT_EQ(c.joined, c.expected) << c.name;
  }
}

TEST(JoinedTextTest, SizeCountsOneTerminator) {
  // Each part has size 3 with its NUL, so the size is 3 + 3 - 2 + 1 = 5.
  constexpr auto joined = JoinText("ab", "cd");
  EXPECT_EQ(joined.size(), 5u);
  EXPECT_EQ(joined[4], '\0');
  EXPECT_EQ(std::string_view(joined.data(), joined.size() - 1), "abcd");
}

}  // namespace
