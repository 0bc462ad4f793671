/*
 * Runs the tokenizer on small in-memory files and compares token types, texts, positions and
 * errors with hand-written tables. Most successful inputs go through ExpectTokens, which keeps the
 * file alive while its tokens are read, because a token points into the file's contents. The tests
 * of positions and failures build the InputFile and Err themselves, since they inspect locations
 * or the error afterwards. An Err must start out unset for anything to be tokenized; one test sets
 * it beforehand to check exactly that.
 */
#include "lang/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/input_file.h"

namespace {

struct Expected {
  TokenType type;
  const char* text;
};

// The returned tokens point into `file`, so the caller must keep it alive and its contents
// unchanged while using them.
std::vector<Token> Tokenize(const InputFile& file, Err* err,
                            TokenizerWhitespaceMode mode) {
  return Tokenizer::ReadTokens(&file, err, mode);
}

// Checks that `input` tokenizes without error into exactly `expected`.
void ExpectTokens(const std::string& input, TokenizerWhitespaceMode mode,
                  const std::vector<Expected>& expected) {
  // Adds the input to any failure message below, which otherwise would not tell which table row
  // failed.
  SCOPED_TRACE("input: '" + input + "'");
  InputFile file("//a/BUILD.qb");
  file.SetContents(input);
  Err err;
  std::vector<Token> tokens = Tokenize(file, &err, mode);
  // A failing ASSERT returns from this helper only, so the calling test still goes on to its next
  // table row.
  ASSERT_FALSE(err.has_error()) << err.message();
  // Equal sizes are required before the loop, which indexes both vectors with the same `i`.
  ASSERT_EQ(expected.size(), tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(expected[i].type, tokens[i].type()) << "token " << i;
    // One side is a string_view, so this compares characters and not pointers.
    EXPECT_EQ(expected[i].text, tokens[i].value()) << "token " << i;
  }
}

constexpr TokenizerWhitespaceMode kStrict = TokenizerWhitespaceMode::Strict;
constexpr TokenizerWhitespaceMode kLenient = TokenizerWhitespaceMode::Lenient;

// Blanks yield no tokens, and the end of input right after a blank must end the pass without an
// error.
TEST(TokenizerTest, Empty) {
  ExpectTokens("", kStrict, {});
  ExpectTokens("  \n\r\n \n", kStrict, {});
}

// Several rows pin down choices made from one byte of lookahead. A '-' directly before a digit
// starts an integer whatever came before it, so "a-1" is two tokens and "a - 1" is three. Integers
// keep their spelling, as in "007" and "-0". A ':' is always a token by itself, so ":=" gives
// INVALID and then ASSIGN, not one two-byte operator.
TEST(TokenizerTest, Classification) {
  using T = TokenType;
  struct Case {
    const char* input;
    std::vector<Expected> tokens;
  } cases[] = {
      {"x = 5", {{T::IDENTIFIER, "x"}, {T::ASSIGN, "="}, {T::INTEGER, "5"}}},
      {"a-1", {{T::IDENTIFIER, "a"}, {T::INTEGER, "-1"}}},
      {"a - 1", {{T::IDENTIFIER, "a"}, {T::MINUS, "-"}, {T::INTEGER, "1"}}},
      {"a -= 1",
       {{T::IDENTIFIER, "a"}, {T::MINUS_ASSIGN, "-="}, {T::INTEGER, "1"}}},
      {"5-3", {{T::INTEGER, "5"}, {T::INTEGER, "-3"}}},
      {"007 -0", {{T::INTEGER, "007"}, {T::INTEGER, "-0"}}},
      {"-", {{T::MINUS, "-"}}},
      {"1, 1) 1] 1}",
       {{T::INTEGER, "1"},
        {T::COMMA, ","},
        {T::INTEGER, "1"},
        {T::RIGHT_PAREN, ")"},
        {T::INTEGER, "1"},
        {T::RIGHT_BRACKET, "]"},
        {T::INTEGER, "1"},
        {T::RIGHT_BRACE, "}"}}},
      {"1:2", {{T::INTEGER, "1"}, {T::INVALID, ":"}, {T::INTEGER, "2"}}},
      {"a:b", {{T::IDENTIFIER, "a"}, {T::INVALID, ":"}, {T::IDENTIFIER, "b"}}},
      {":=", {{T::INVALID, ":"}, {T::ASSIGN, "="}}},
      {"+ += == != <= >= < > && || !",
       {{T::PLUS, "+"},
        {T::PLUS_ASSIGN, "+="},
        {T::EQUAL, "=="},
        {T::NOT_EQUAL, "!="},
        {T::LESS_EQUAL, "<="},
        {T::GREATER_EQUAL, ">="},
        {T::LESS, "<"},
        {T::GREATER, ">"},
        {T::AND, "&&"},
        {T::OR, "||"},
        {T::NOT, "!"}}},
      // Two operator bytes are taken whenever the second is '&', '|' or '='.
      {"& | =& +| &= |= <|",
       {{T::INVALID, "&"},
        {T::INVALID, "|"},
        {T::INVALID, "=&"},
        {T::INVALID, "+|"},
        {T::INVALID, "&="},
        {T::INVALID, "|="},
        {T::INVALID, "<|"}}},
      {"!!x", {{T::NOT, "!"}, {T::NOT, "!"}, {T::IDENTIFIER, "x"}}},
      {"a.b[0]",
       {{T::IDENTIFIER, "a"},
        {T::DOT, "."},
        {T::IDENTIFIER, "b"},
        {T::LEFT_BRACKET, "["},
        {T::INTEGER, "0"},
        {T::RIGHT_BRACKET, "]"}}},
      {"f(){}",
       {{T::IDENTIFIER, "f"},
        {T::LEFT_PAREN, "("},
        {T::RIGHT_PAREN, ")"},
        {T::LEFT_BRACE, "{"},
        {T::RIGHT_BRACE, "}"}}},
      {"if else true false If iff _x9 x_Y",
       {{T::IF, "if"},
        {T::ELSE, "else"},
        {T::TRUE_LITERAL, "true"},
        {T::FALSE_LITERAL, "false"},
        {T::IDENTIFIER, "If"},
        {T::IDENTIFIER, "iff"},
        {T::IDENTIFIER, "_x9"},
        {T::IDENTIFIER, "x_Y"}}},
      {"\"\" \"a b\" \"x\\\"y\"",
       {{T::STRING, "\"\""},
        {T::STRING, "\"a b\""},
        {T::STRING, "\"x\\\"y\""}}},
      // Quote, a, backslash, quote, quote: the escaped quote stays inside.
      {"\"a\\\"\"", {{T::STRING, "\"a\\\"\""}}},
      // Quote, a, two backslashes, quote: the quote ends the string.
      {"\"a\\\\\" b", {{T::STRING, "\"a\\\\\""}, {T::IDENTIFIER, "b"}}},
      {"\"tab\there\"", {{T::STRING, "\"tab\there\""}}},
      {"\"$x ${y}\"", {{T::STRING, "\"$x ${y}\""}}},
      {"x\r\ny", {{T::IDENTIFIER, "x"}, {T::IDENTIFIER, "y"}}},
  };
  // All rows use the strict mode, so a tab may appear only inside a string literal, where the
  // scanner accepts it.
  for (const Case& c : cases) ExpectTokens(c.input, kStrict, c.tokens);
}

TEST(TokenizerTest, Locations) {
  InputFile file("//a/BUILD.qb");
  // A two-byte UTF-8 character counts as two columns.
  file.SetContents("x = 5\n  \"\xc3\xa9\" y\r\nz");
  Err err;
  std::vector<Token> tokens = Tokenize(file, &err, kStrict);
  ASSERT_FALSE(err.has_error());
  // Traced by bytes: the first line takes bytes 0 to 5, newline included. After two blanks the
  // string starts at byte 8, column 3, and its four bytes end at 11. The blank is byte 12, so 'y'
  // is byte 13, column 13 - 6 + 1 = 8. "\r\n" takes 14 and 15, which puts 'z' at byte 16, column
  // 1.
  struct Where {
    int line, column, byte;
  } expected[] = {{1, 1, 0}, {1, 3, 2},  {1, 5, 4},
                  {2, 3, 8}, {2, 8, 13}, {3, 1, 16}};
  // Stops before the loop if the counts differ, as the loop indexes `expected` by token number.
  ASSERT_EQ(std::size(expected), tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(&file, tokens[i].location().file());
    EXPECT_EQ(expected[i].line, tokens[i].location().line_number()) << i;
    EXPECT_EQ(expected[i].column, tokens[i].location().column_number()) << i;
    EXPECT_EQ(expected[i].byte, tokens[i].location().byte()) << i;
  }
  // The tokens view the file's contents rather than copies.
  EXPECT_EQ(file.contents().data() + 16, tokens.back().value().data());
}

// A comment's type depends on what surrounds it: code before it on the line, a suffix comment
// directly above, or a blank line below. In the aligned row "# a" and "# b" both start at column
// 8, so the second continues the first, while "# c" starts at column 7 and does not. A comment's
// text runs up to the newline, so in "#a\r\nx" it keeps the '\r'.
TEST(TokenizerTest, Comments) {
  using T = TokenType;
  struct Case {
    const char* input;
    // Set per row because a tab outside comments and strings is skipped only in the lenient mode.
    TokenizerWhitespaceMode mode;
    std::vector<Expected> tokens;
  } cases[] = {
      {"# only", kStrict, {{T::LINE_COMMENT, "# only"}}},
      {"# a\nx", kStrict, {{T::LINE_COMMENT, "# a"}, {T::IDENTIFIER, "x"}}},
      {"# a\n\nx", kStrict, {{T::BLOCK_COMMENT, "# a"}, {T::IDENTIFIER, "x"}}},
      // A following line of blanks counts as empty.
      {"# a\n  \r\nx",
       kStrict,
       {{T::BLOCK_COMMENT, "# a"}, {T::IDENTIFIER, "x"}}},
      {"  # a\n", kStrict, {{T::LINE_COMMENT, "# a"}}},
      {"x = 1  # note",
       kStrict,
       {{T::IDENTIFIER, "x"},
        {T::ASSIGN, "="},
        {T::INTEGER, "1"},
        {T::SUFFIX_COMMENT, "# note"}}},
      // Aligned under a suffix comment it continues it; elsewhere not.
      {"x = 1  # a\n       # b\n      # c\n",
       kStrict,
       {{T::IDENTIFIER, "x"},
        {T::ASSIGN, "="},
        {T::INTEGER, "1"},
        {T::SUFFIX_COMMENT, "# a"},
        {T::SUFFIX_COMMENT, "# b"},
        {T::LINE_COMMENT, "# c"}}},
      // Only the line directly below continues it.
      {"x  # a\n\n   # b\n",
       kStrict,
       {{T::IDENTIFIER, "x"},
        {T::SUFFIX_COMMENT, "# a"},
        {T::LINE_COMMENT, "# b"}}},
      {"x#a", kStrict, {{T::IDENTIFIER, "x"}, {T::SUFFIX_COMMENT, "#a"}}},
      {"#a\r\nx", kStrict, {{T::LINE_COMMENT, "#a\r"}, {T::IDENTIFIER, "x"}}},
      // Only blanks count when looking back, so a tab makes a suffix.
      {"\t# a", kLenient, {{T::SUFFIX_COMMENT, "# a"}}},
      {"# a\n\t\nx",
       kLenient,
       {{T::BLOCK_COMMENT, "# a"}, {T::IDENTIFIER, "x"}}},
      {"# tab\there 'quote' ;",
       kStrict,
       {{T::LINE_COMMENT, "# tab\there 'quote' ;"}}},
  };
  for (const Case& c : cases) ExpectTokens(c.input, c.mode, c.tokens);
}

TEST(TokenizerTest, LenientBlanks) {
  using T = TokenType;
  // The form feed directly after the digit needs its own entry among the bytes that may follow an
  // integer; being a blank is not enough, because the integer scan checks its end before blanks
  // are skipped.
  ExpectTokens("a\t=\v1\f", kLenient,
               {{T::IDENTIFIER, "a"}, {T::ASSIGN, "="}, {T::INTEGER, "1"}});
}

// Each row fails on its first error. An invalid character is reported at its own position without
// a range. A bad number is reported at the first byte that cannot follow its digits, with a range
// from the number's start: "12ab" gives column 3 and range 1 to 3. String errors point at the
// opening quote. In the row where the string is closed after a newline, the newline error
// survives; where it is never closed, the unterminated error replaces it.
TEST(TokenizerTest, Errors) {
  const char* kTabHelp =
      "You got a tab character in here. Tabs are evil. Convert to spaces.";
  const char* kNoIdea = "I have no idea what this is.";
  struct Case {
    const char* input;
    TokenizerWhitespaceMode mode;
    const char* message;
    const char* help;
    int line, column;
    // Range columns on the error's line; 0 when there is no range.
    int range_begin, range_end;
    int range_end_line;
  } cases[] = {
      {"a\tb", kStrict, "Invalid token.", kTabHelp, 1, 2, 0, 0, 0},
      {"x = 'a'", kStrict, "Invalid token.",
       "Strings are delimited by \" characters, not apostrophes.", 1, 5, 0, 0,
       0},
      {"// x", kStrict, "Invalid token.",
       "Comments should start with # instead", 1, 1, 0, 0, 0},
      {"\n /* x", kStrict, "Invalid token.",
       "Comments should start with # instead", 2, 2, 0, 0, 0},
      {"/", kStrict, "Invalid token.", kNoIdea, 1, 1, 0, 0, 0},
      {"a / b", kStrict, "Invalid token.", kNoIdea, 1, 3, 0, 0, 0},
      {"*", kStrict, "Invalid token.", kNoIdea, 1, 1, 0, 0, 0},
      {"x = a;", kStrict, "Invalid token.",
       "Semicolons are not needed, delete this one.", 1, 6, 0, 0, 0},
      {"\v", kStrict, "Invalid token.", kNoIdea, 1, 1, 0, 0, 0},
      {"a\xc3\xa9", kStrict, "Invalid token.", kNoIdea, 1, 2, 0, 0, 0},
      {"12ab", kStrict, "This is not a valid number.", "", 1, 3, 1, 3, 1},
      {"x = 1.5", kStrict, "This is not a valid number.", "", 1, 6, 5, 6, 1},
      {"-1#", kStrict, "This is not a valid number.", "", 1, 3, 1, 3, 1},
      {"1\t", kStrict, "This is not a valid number.", "", 1, 2, 1, 2, 1},
      {"\"a\nb\" x", kStrict, "Newline in string constant.", "", 1, 1, 1, 3, 1},
      {"x \"a\nb", kStrict, "Unterminated string literal.",
       "Don't leave me hanging like this!", 1, 3, 3, 2, 2},
      {"\"abc", kStrict, "Unterminated string literal.",
       "Don't leave me hanging like this!", 1, 1, 1, 5, 1},
      {"\"a\\\"", kStrict, "Unterminated string literal.",
       "Don't leave me hanging like this!", 1, 1, 1, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("input: '") + c.input + "'");
    InputFile file("//a/BUILD.qb");
    file.SetContents(c.input);
    // Needs to be new for each row, since an error left from the previous one would make
    // ReadTokens return before reading anything.
    Err err;
    std::vector<Token> tokens = Tokenize(file, &err, c.mode);
    // Tokens read before the error are dropped too, such as the 'x' and '=' of "x = 1.5".
    EXPECT_TRUE(tokens.empty());
    // Unlike in ExpectTokens, a failure here leaves the whole test, and the remaining rows are not
    // run.
    ASSERT_TRUE(err.has_error());
    EXPECT_EQ(c.message, err.message());
    EXPECT_EQ(c.help, err.help_text());
    EXPECT_EQ(&file, err.location().file());
    EXPECT_EQ(c.line, err.location().line_number());
    EXPECT_EQ(c.column, err.location().column_number());
    // Columns count from 1, so 0 cannot be mistaken for a real range start.
    if (c.range_begin == 0) {
      EXPECT_TRUE(err.ranges().empty());
      continue;
    }
    ASSERT_EQ(1u, err.ranges().size());
    const LocationRange& range = err.ranges()[0];
    // The range begins on the line of the error location in every row that has one; only its end
    // may lie on another line.
    EXPECT_EQ(c.line, range.begin().line_number());
    EXPECT_EQ(c.range_begin, range.begin().column_number());
    EXPECT_EQ(c.range_end_line, range.end().line_number());
    EXPECT_EQ(c.range_end, range.end().column_number());
  }
}

// The earlier error must also survive unchanged, so that the first failure is the one reported.
TEST(TokenizerTest, ErrorSetOnEntryYieldsNothing) {
  InputFile file("//a/BUILD.qb");
  file.SetContents("x = 1");
  Err err(Location(), "Earlier.");
  EXPECT_TRUE(Tokenize(file, &err, kStrict).empty());
  EXPECT_EQ("Earlier.", err.message());
}

// Columns restart on each line but byte offsets do not. The first line takes 6 bytes, so the '2'
// is byte 10 and the offending 'x' is byte 11.
TEST(TokenizerTest, ErrorLocationByteOffset) {
  InputFile file("//a/BUILD.qb");
  file.SetContents("a = 1\nb = 2x\n");
  Err err;
  // The result is ignored because only the error's offsets matter here.
  Tokenize(file, &err, kStrict);
  ASSERT_TRUE(err.has_error());
  EXPECT_EQ(11, err.location().byte());
  EXPECT_EQ(10, err.ranges()[0].begin().byte());
}

}  // namespace
