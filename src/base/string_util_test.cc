/*
 * Exercises the string helpers mostly through tables of inputs and expected results, each walked
 * by a loop that prints the failing case. Beyond plain results the tests pin down what happens on
 * failure: the value left by a parser, the index left by the decoder, and the text left by the
 * formatter. Several also pass a string as both input and output, or as the source of a
 * replacement, to cover the paths that must cope with aliasing.
 */
#include "base/string_util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

TEST(StringUtilTest, ParseInt32) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"", false, 0},
      {"   ", false, 0},
      {" 5", false, 5},
      {"\t\n-5", false, -5},
      {"5 ", false, 5},
      {"12a", false, 12},
      {"+", false, 0},
      {"-", false, 0},
      {"--5", false, 0},
      {"+-5", false, 0},
      {"007", true, 7},
      {"+42", true, 42},
      {"-0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 2147483647},
      {"99999999999", false, 2147483647},
      {"-2147483649", false, INT32_MIN},
      {"00000000002147483647", true, 2147483647},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    // The odd starting value shows that the parser also writes its result when it fails, as with
    // "" giving 0.
    int32_t value = 12345;
    EXPECT_EQ(c.ok, ParseInt32(c.text, &value)) << "'" << c.text << "'";
    EXPECT_EQ(c.value, value) << "'" << c.text << "'";
  }
  // A NUL is an ordinary (bad) byte, not the end of the text.
  int32_t value = 0;
  // The length of 4 is passed explicitly because a plain C string would end at the NUL. The
  // literal is split so that the 3 is not taken as part of the octal escape.
  EXPECT_FALSE(ParseInt32(std::string_view("12\0"
                                           "3",
                                           4),
                          &value));
  EXPECT_EQ(12, value);
}

// Hex text is read as a signed magnitude, not a bit pattern: "80000000" saturates at the maximum
// and fails, while "-80000000" is exactly the minimum.
TEST(StringUtilTest, ParseHexInt32) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"ff", true, 255},
      {"0X1f", true, 31},
      {"0x1", true, 1},
      {"0x", false, 0},
      {"0", true, 0},
      {"-0x10", true, -16},
      {"+0xAbC", true, 0xabc},
      {"7fffffff", true, 2147483647},
      {"0x7fffffff", true, 2147483647},
      {"-80000000", true, INT32_MIN},
      {"80000000", false, 2147483647},
      {"-80000001", false, INT32_MIN},
      {"fg", false, 15},
      {"", false, 0},
      {" 1", false, 1},
      {"-", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 12345;
    EXPECT_EQ(c.ok, ParseHexInt32(c.text, &value)) << "'" << c.text << "'";
    EXPECT_EQ(c.value, value) << "'" << c.text << "'";
  }
}

TEST(StringUtilTest, ReadUtf8CodePoint) {
  struct Case {
    // A std::string keeps the embedded size, so the decoder gets the true byte count as its bound.
    std::string bytes;
    bool ok;
    uint32_t code_point;
    int32_t index_after;  // Where the index rests after the call.
  } cases[] = {
      {"a", true, 'a', 0},
      {"\xC3\xA9", true, 0xE9, 1},
      {"\xE2\x82\xAC", true, 0x20AC, 2},
      {"\xF0\x9F\x98\x80", true, 0x1F600, 3},
      {"\xF4\x8F\xBF\xBF", true, 0x10FFFF, 3},
      {"\xEF\xBF\xBF", true, 0xFFFF, 2},
      // Overlong, surrogate and beyond U+10FFFF: only the lead is consumed.
      {std::string("\xC0\x80", 2), false, 0xFFFFFFFF, 0},
      {"\xE0\x80\x80", false, 0xFFFFFFFF, 0},
      {"\xED\xA0\x80", false, 0xFFFFFFFF, 0},
      {"\xF4\x90\x80\x80", false, 0xFFFFFFFF, 0},
      {"\xF5\x80\x80\x80", false, 0xFFFFFFFF, 0},
      {"\x80", false, 0xFFFFFFFF, 0},
      // A right continuation is consumed before the wrong one.
      {"\xE2\x82\x28", false, 0xFFFFFFFF, 1},
      {"\xF0\x9F\x98\x28", false, 0xFFFFFFFF, 2},
      // Cut off by the end of the text.
      {"\xE2\x82", false, 0xFFFFFFFF, 1},
      {"\xC3", false, 0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    int32_t index = 0;
    uint32_t code_point = 0;
    EXPECT_EQ(c.ok, ReadUtf8CodePoint(c.bytes.data(),
                                      static_cast<int32_t>(c.bytes.size()),
                                      &index, &code_point))
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(c.code_point, code_point) << testing::PrintToString(c.bytes);
    // Where decoding stops matters as much as the failure itself, since a caller resumes at the
    // byte after the index.
    EXPECT_EQ(c.index_after, index) << testing::PrintToString(c.bytes);
  }

  // The length bounds the read even when more bytes follow in memory.
  const char text[] = "\xC3\xA9";
  int32_t index = 0;
  uint32_t code_point = 0;
  EXPECT_FALSE(ReadUtf8CodePoint(text, 1, &index, &code_point));
  EXPECT_EQ(0, index);
}

TEST(StringUtilTest, Utf8RoundTrip) {
  // The values sit on the edges where the encoded length changes, 0x7F to 0x80, 0x7FF to 0x800 and
  // 0xFFFF's side to 0x10000, and on both sides of the surrogate range.
  const uint32_t code_points[] = {0,      0x7F,   0x80,   0x7FF,   0x800,
                                  0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x10FFFF};
  const size_t sizes[] = {1, 1, 2, 2, 3, 3, 3, 3, 4, 4};
  std::string all;
  for (size_t i = 0; i < std::size(code_points); ++i) {
    std::string one;
    AppendUtf8CodePoint(code_points[i], &one);
    EXPECT_EQ(sizes[i], one.size()) << code_points[i];
    all += one;
  }
  std::vector<uint32_t> decoded;
  // The decoder leaves i on the last byte it consumed, and the loop's own increment then moves to
  // the next lead byte.
  for (int32_t i = 0; i < static_cast<int32_t>(all.size()); ++i) {
    uint32_t code_point = 0;
    // Stops the test at the first failure, as later positions would no longer line up with the
    // list.
    ASSERT_TRUE(ReadUtf8CodePoint(all.data(), static_cast<int32_t>(all.size()),
                                  &i, &code_point));
    decoded.push_back(code_point);
  }
  EXPECT_EQ(
      std::vector<uint32_t>(std::begin(code_points), std::end(code_points)),
      decoded);
}

TEST(StringUtilTest, SplitOnChar) {
  using W = SplitWhitespace;
  using E = SplitEmpty;
  // The same texts recur under different options to separate their effects: " , " gives two empty
  // pieces when trimmed and kept, none when trimmed and dropped, and two single spaces when left
  // untrimmed.
  struct Case {
    const char* text;
    W whitespace;
    E empty;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a, b,,c", W::kKeep, E::kKeep, {"a", " b", "", "c"}},
      {"a, b,,c", W::kTrim, E::kDrop, {"a", "b", "c"}},
      {"a, b,,c", W::kKeep, E::kDrop, {"a", " b", "c"}},
      {"a,", W::kKeep, E::kKeep, {"a", ""}},
      {" , ", W::kTrim, E::kKeep, {"", ""}},
      {" , ", W::kTrim, E::kDrop, {}},
      {" , ", W::kKeep, E::kDrop, {" ", " "}},
      {"\t\v\fx\r\n", W::kTrim, E::kKeep, {"x"}},
      {"", W::kKeep, E::kKeep, {}},
      {"abc", W::kKeep, E::kKeep, {"abc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pieces, SplitOnChar(c.text, ',', c.whitespace, c.empty))
        << "'" << c.text << "'";
  }
}

TEST(StringUtilTest, SplitOnCharViews) {
  using Views = std::vector<std::string_view>;
  // A lone separator still has an empty piece on each side, whereas an empty text has no pieces.
  EXPECT_EQ((Views{"", ""}), SplitOnCharViews(",", ','));
  EXPECT_EQ(Views{}, SplitOnCharViews("", ','));
  EXPECT_EQ((Views{"a", " b", "", "c", ""}), SplitOnCharViews("a, b,,c,", ','));

  std::string text("x:y");
  Views views = SplitOnCharViews(text, ':');
  ASSERT_EQ(2u, views.size());
  // Comparing addresses proves that the piece points into the original text and is not a copy; y
  // is at offset 2 of "x:y".
  EXPECT_EQ(text.data() + 2, views[1].data());
}

TEST(StringUtilTest, TrimAnyOf) {
  struct Case {
    const char* input;
    const char* set;
    const char* output;
    TrimmedEnds ends;
  } cases[] = {
      {"  a b  ", " ", "a b", kTrimmedBoth}, {"a", " ", "a", kTrimmedNone},
      {"   ", " ", "", kTrimmedBoth},        {"", " ", "", kTrimmedNone},
      {" a ", "", " a ", kTrimmedNone},      {"\ta", " \t", "a", kTrimmedFront},
      {"a\n\n", "\n", "a", kTrimmedBack},    {"xyaxy", "yx", "a", kTrimmedBoth},
  };
  for (const Case& c : cases) {
    // Old content makes sure the output is replaced, not appended to, even when the result is
    // empty.
    std::string output = "old";
    EXPECT_EQ(c.ends, TrimAnyOf(c.input, c.set, &output)) << c.input;
    EXPECT_EQ(c.output, output) << c.input;
  }

  // The output may be the input itself.
  std::string text = " \t in place \n";
  // Input and output are the same string here, so the kept part has to be moved within its own
  // storage.
  EXPECT_EQ(kTrimmedBoth, TrimAnyOf(text, AsciiWhitespace, &text));
  EXPECT_EQ("in place", text);
  text = "--middle--";
  // The view covers "-middle-", so the bytes outside it must vanish from the output along with the
  // trimmed ones.
  TrimAnyOf(std::string_view(text).substr(1, 8), "-", &text);
  EXPECT_EQ("middle", text);
}

TEST(StringUtilTest, ReplaceAnyOf) {
  // The replacement lengths of one, zero and several bytes lead to different branches; an empty
  // set must leave the input as it is.
  struct Case {
    const char* input;
    const char* set;
    const char* replacement;
    const char* output;
  } cases[] = {
      {"//a:b(c)", ":/()", "_", "__a_b_c_"},
      {"a-b-c", "-", "", "abc"},
      {"a-b-c", "-", "<->", "a<->b<->c"},
      {"---", "-", "ab", "ababab"},
      {"abc", "", "x", "abc"},
      {"", "a", "xyz", ""},
  };
  for (const Case& c : cases) {
    std::string output = "old";
    ReplaceAnyOf(c.input, c.set, c.replacement, &output);
    EXPECT_EQ(c.output, output) << c.input << " / " << c.replacement;

    // Same result in place, with and without spare capacity for growth.
    for (size_t reserve : {size_t{0}, size_t{256}}) {
      std::string in_place = c.input;
      // With 256 bytes reserved the longer results fit the capacity, which forces the widening
      // path that works from the back.
      in_place.reserve(reserve);
      ReplaceAnyOf(in_place, c.set, c.replacement, &in_place);
      EXPECT_EQ(c.output, in_place) << c.input << " / " << c.replacement;
    }
  }

  // The replacement may itself be a piece of the string being changed.
  std::string text = "a.b";
  // The replacement is the whole of "a.b" and must be copied before editing starts; putting it in
  // place of the dot gives "a" + "a.b" + "b".
  ReplaceAnyOf(text, ".", std::string_view(text).substr(0, 3), &text);
  EXPECT_EQ("aa.bb", text);
}

TEST(StringUtilTest, ReplaceAllSubstrings) {
  // "aaa" with "aa" matches once, from the left, and leaves the last a. Cases whose replacement
  // contains the search text would grow without end if inserted text were searched again.
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"aaa", "aa", "b", "ba"},
      {"aaa", "", "b", "aaa"},
      {"aa", "a", "aa", "aaaa"},
      {"abcabc", "bc", "xy", "axyaxy"},
      {"abcabc", "bc", "", "aa"},
      {"xabcx", "abc", "abcabc", "xabcabcx"},
      {"abab", "ab", "abab", "abababab"},
      {"none", "zz", "y", "none"},
      {"ab", "ab", "", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceAllSubstrings(&text, c.find, c.replacement);
    EXPECT_EQ(c.result, text)
        << c.text << " " << c.find << " " << c.replacement;
  }

  std::string text = "a-b";
  // Both the search text and the replacement view the string being changed, so each needs its own
  // copy: the dash becomes "a-b" between a and b.
  ReplaceAllSubstrings(&text, std::string_view(text).substr(1, 1), text);
  EXPECT_EQ("aa-bb", text);
}

TEST(StringUtilTest, FormatString) {
  EXPECT_EQ("x=7 y=abc", FormatString("x=%d y=%s", 7, "abc"));
  EXPECT_EQ("\\u001F", FormatString("\\u%04X", 0x1f));
  EXPECT_EQ("", FormatString("%s", ""));

  // Around the size of the stack buffer and above it.
  for (int length : {1023, 1024, 1025, 100000}) {
    // The width pads the text to an exact size, and the z at the very end shows that nothing was
    // cut off. A length of 1023 is the last to fit the stack buffer with its NUL.
    std::string text = FormatString("%*s", length, "z");
    ASSERT_EQ(static_cast<size_t>(length), text.size());
    EXPECT_EQ('z', text.back());
  }
}

TEST(StringUtilTest, FormatStringGivesUpBeyondLimit) {
  constexpr int kLimit = 32 * 1024 * 1024;
  // One character below the limit, plus the NUL, needs exactly the limit and succeeds; one more
  // character tips it over and nothing is produced.
  EXPECT_EQ(static_cast<size_t>(kLimit - 1),
            FormatString("%*s", kLimit - 1, "").size());
  EXPECT_EQ("", FormatString("%*s", kLimit, ""));

  std::string kept = "kept";
  // Giving up must leave the text already in the output untouched.
  AppendFormat(&kept, "%*s", kLimit, "");
  EXPECT_EQ("kept", kept);
}

TEST(StringUtilTest, AppendFormatKeepsTextAndErrno) {
  std::string out = "head ";
  AppendFormat(&out, "%s %c", "tail", '!');
  EXPECT_EQ("head tail !", out);

  // Formatting clears errno while it works, so a nonzero value set beforehand shows whether it is
  // put back.
  errno = EINVAL;
  AppendFormat(&out, "%d", 1);
  EXPECT_EQ(EINVAL, errno);
  EXPECT_EQ("head tail !1", out);
}

}  // namespace
