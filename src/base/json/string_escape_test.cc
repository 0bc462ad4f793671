#include "base/json/string_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringEscapeTest, EscapesAndPassThrough) {
  struct Case {
    std::string input;
    std::string escaped;
  };
  const Case kCases[] = {
      {"plain text", "plain text"},
      {"a<b", "a\\u003Cb"},
      {"/>&", "/>&"},
      {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
      {"\"q\" \\", "\\\"q\\\" \\\\"},
      {std::string("\0", 1), "\\u0000"},
      {"\x01\v\x1f", "\\u0001\\u000B\\u001F"},
      {"\x7f", "\x7f"},
      {"\xc3\xa9", "\xc3\xa9"},  // U+00E9
      {"\xe2\x80\xa8\xe2\x80\xa9", "\\u2028\\u2029"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // U+1F600
      {"\xef\xb7\xb0", "\xef\xb7\xb0"},          // U+FDF0
      {"\xf4\x8f\xbf\xbd", "\xf4\x8f\xbf\xbd"},  // U+10FFFD
      // Plain runs around what needs an escape or is no ASCII.
      {"ab\"cd<ef\n", "ab\\\"cd\\u003Cef\\n"},
      {"\tx", "\\tx"},
      {"-I../a \xc3\xa9 -DX", "-I../a \xc3\xa9 -DX"},
      {"ok\xff!", "ok\xef\xbf\xbd!"},
      {"\xc3tail", "\xef\xbf\xbdtail"},
  };
  for (const Case& c : kCases) {
    std::string out;
    AppendJsonEscaped(c.input, false, &out);
    EXPECT_EQ(c.escaped, out) << c.input;
  }
}

// Long plain texts are scanned a word at a time: every byte value, at every
// place of the words and of the tail, must come out as it does alone.
TEST(StringEscapeTest, EachByteInLongPlainText) {
  for (int byte = 0; byte < 256; byte++) {
    const char c = static_cast<char>(byte);
    std::string alone;
    AppendJsonEscaped(std::string(1, c), false, &alone);
    for (size_t place = 0; place < 19; place++) {
      std::string input(19, 'x');
      input[place] = c;
      std::string out;
      AppendJsonEscaped(input, true, &out);
      EXPECT_EQ("\"" + std::string(place, 'x') + alone +
                    std::string(18 - place, 'x') + "\"",
                out)
          << "byte " << byte << " at " << place;
    }
  }
}

TEST(StringEscapeTest, IllFormedInputIsReplaced) {
  const std::string kFffd = "\xef\xbf\xbd";
  struct Case {
    std::string input;
    std::string escaped;
  };
  const Case kCases[] = {
      {"\xff", kFffd},
      {"a\xffz", "a" + kFffd + "z"},
      {"\xef\xbf\xbe", kFffd},      // U+FFFE, a noncharacter.
      {"\xef\xb7\x90", kFffd},      // U+FDD0.
      {"\xef\xb7\xaf", kFffd},      // U+FDEF.
      {"\xf0\x9f\xbf\xbf", kFffd},  // U+1FFFF.
      {"\xf4\x8f\xbf\xbf", kFffd},  // U+10FFFF.
      {"\xc0\x80", kFffd + kFffd},  // Overlong: two rejected bytes.
      // The decoder stops before the '(' that breaks the sequence.
      {"\xe2\x82(", kFffd + "("},
      {"\xc3", kFffd},  // Cut off by the end.
  };
  for (const Case& c : kCases) {
    std::string out;
    AppendJsonEscaped(c.input, false, &out);
    EXPECT_EQ(c.escaped, out) << testing::PrintToString(c.input);
  }
}

TEST(StringEscapeTest, QuotesAndAppends) {
  std::string out = "x=";
  AppendJsonEscaped("a\"b", true, &out);
  EXPECT_EQ("x=\"a\\\"b\"", out);
  AppendJsonEscaped("", true, &out);
  EXPECT_EQ("x=\"a\\\"b\"\"\"", out);
  AppendJsonEscaped("", false, &out);
  EXPECT_EQ("x=\"a\\\"b\"\"\"", out);
}

TEST(StringEscapeTest, ValidCharacterBoundaries) {
  struct Case {
    uint32_t code_point;
    bool valid;
  };
  const Case kCases[] = {
      {0x0, true},       {0xD7FF, true},    {0xD800, false},
      {0xDFFF, false},   {0xE000, true},    {0xFDCF, true},
      {0xFDD0, false},   {0xFDEF, false},   {0xFDF0, true},
      {0xFFFD, true},    {0xFFFE, false},   {0xFFFF, false},
      {0x10000, true},   {0x1FFFE, false},  {0x10FFFD, true},
      {0x10FFFF, false}, {0x110000, false}, {0xFFFFFFFF, false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.valid, IsValidJsonCharacter(c.code_point)) << c.code_point;
}

}  // namespace
