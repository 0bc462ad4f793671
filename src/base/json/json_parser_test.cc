/*
 * Feeds JSON texts to JsonReader::Read and checks either the value built or the error reported.
 * Most accepted documents are written back in compact form and compared as text, while string rows
 * look at the decoded bytes. Rejected inputs sit in tables of ErrorCase rows that share one
 * checker for code, line and column. Expected positions are exact, so a change in where the reader
 * stops shows up here even when the error code stays the same.
 */
#include "base/json/json_parser.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <string>

#include "base/json/json_writer.h"

namespace {

// The compact JSON of what `json` reads as, or "FAIL".
std::string ReadAndWrite(std::string_view json) {
  std::unique_ptr<GenericValue> value = JsonReader::Read(json);
  if (!value) return "FAIL";
  std::string out;
  JsonWriter::Write(*value, {}, &out);
  return out;
}

TEST(JsonReaderTest, AcceptedDocuments) {
  struct Case {
    std::string json;
    std::string written;
  };
  // The written text may differ in form from the input: -0 comes back as 0, blanks and comments
  // vanish, and keys come out in byte order, so B stands before a, ab and b.
  const Case kCases[] = {
      {"1", "1"},
      {"0", "0"},
      {"-0", "0"},
      {"-2147483648", "-2147483648"},
      {"2147483647", "2147483647"},
      {"\"s\"", "\"s\""},
      {"true", "true"},
      {"false", "false"},
      {"null", "null"},
      {" \t\r\n [ ] \n", "[]"},
      {"{}", "{}"},
      {"[1,[2,[]],{\"k\":[3]}]", "[1,[2,[]],{\"k\":[3]}]"},
      // Keys sorted whatever the input order; the last of repeated keys wins.
      {"{\"b\":1,\"a\":1,\"B\":0,\"ab\":2}",
       "{\"B\":0,\"a\":1,\"ab\":2,\"b\":1}"},
      {"{\"a\":1,\"b\":0,\"a\":2}", "{\"a\":2,\"b\":0}"},
      {"{\"a\":{\"x\":1},\"a\":{\"y\":2}}", "{\"a\":{\"y\":2}}"},
      // Comments between any tokens; an unterminated one may end the input.
      {"/*a*/{//x\n\"k\"/**/:/**/[1/**/,2]//y\n}/* open", "{\"k\":[1,2]}"},
      {"[1]//", "[1]"},
      {"/*/ still a comment */ 5", "5"},
      // A byte-order mark is skipped.
      {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.written, ReadAndWrite(c.json)) << c.json;
}

TEST(JsonReaderTest, StringContents) {
  struct Case {
    std::string json;
    // Not a C string, because the \x00 row holds a zero byte, which would end one early.
    std::string value;
  };
  // Values are compared after decoding, since writing them back would escape them again. In the
  // surrogate pair row, D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which is F0
  // 9F 98 80 in UTF-8.
  const Case kCases[] = {
      {"\"plain\"", "plain"},
      {"\"\"", ""},
      {"\"\\\" \\/ \\\\\"", "\" / \\"},
      {"\"\\b\\f\\n\\r\\t\\v\"", "\b\f\n\r\t\v"},
      {"\"\\x41\\x7a\"", "Az"},
      {"\"\\x00\"", std::string("\0", 1)},
      {"\"\\u0041\\u00e9\\u20AC\"", "A\xc3\xa9\xe2\x82\xac"},
      // The hexadecimal parse takes a sign and a "0x" prefix.
      {"\"\\u0x41\\u+041\"", "AA"},
      {"\"\\uD83D\\uDE00\"", "\xf0\x9f\x98\x80"},
      // Raw control characters are part of the value.
      {"\"a\tb\nc\"", "a\tb\nc"},
      {"\"caf\xc3\xa9 \xf0\x9f\x98\x80\"", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
      {"\"a\\nb\xc3\xa9z\"", "a\nb\xc3\xa9z"},
  };
  for (const Case& c : kCases) {
    std::unique_ptr<GenericValue> value = JsonReader::Read(c.json);
    ASSERT_NE(nullptr, value) << c.json;
    ASSERT_EQ(GenericValueType::kString, value->type()) << c.json;
    EXPECT_EQ(c.value, value->GetString()) << c.json;
  }

  // Escapes in keys are decoded too.
  std::unique_ptr<GenericValue> dict = JsonReader::Read("{\"a\\u0062\":1}");
  ASSERT_NE(nullptr, dict);
  const GenericValue* found = nullptr;
  EXPECT_TRUE(dict->FindByPath("ab", &found));
}

// One rejected input and the exact place reported for it. The column counts bytes, so a character
// of three bytes moves it by three.
struct ErrorCase {
  std::string json;
  JsonParseError code;
  int line;
  int column;
};

// Reads each row and requires a null result with the expected code and position. The message is
// requested but its text is left to OutParameters.
void ExpectErrors(const ErrorCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ErrorCase& c = cases[i];
    // The starting values appear in no row, so an out parameter that the reader leaves unwritten
    // is caught.
    JsonParseError code = JsonParseError::kNoError;
    std::string message;
    int line = -1;
    int column = -1;
    EXPECT_EQ(nullptr,
              JsonReader::Read(c.json, &code, &message, &line, &column))
        << testing::PrintToString(c.json);
    EXPECT_EQ(c.code, code) << testing::PrintToString(c.json);
    EXPECT_EQ(c.line, line) << testing::PrintToString(c.json);
    EXPECT_EQ(c.column, column) << testing::PrintToString(c.json);
  }
}

TEST(JsonReaderTest, StructureErrors) {
  using E = JsonParseError;
  // Missing input is placed one past the end: three blanks give column 4. A misspelt literal is
  // placed at its first letter, but truex is read as true and fails at the x, column 5. After
  // true, a missing comma is placed at the next token in a list, [true false] at column 7, and
  // right behind the value in a dictionary, {"a":true "b":2} at column 10.
  const ErrorCase kCases[] = {
      {"", E::kUnexpectedToken, 1, 1},
      {"   ", E::kUnexpectedToken, 1, 4},
      {"/* c */ // x", E::kUnexpectedToken, 1, 13},
      {"]", E::kUnexpectedToken, 1, 1},
      {"[,1]", E::kUnexpectedToken, 1, 2},
      {"{\"a\":}", E::kUnexpectedToken, 1, 6},
      {"@", E::kUnexpectedToken, 1, 1},
      // A '/' that begins no comment is an invalid token where it stands.
      {"/x 1", E::kUnexpectedToken, 1, 1},
      {"[/", E::kUnexpectedToken, 1, 2},
      {"[1,]", E::kTrailingComma, 1, 4},
      {"{\"a\":1,}", E::kTrailingComma, 1, 8},
      {"{1:2}", E::kUnquotedDictionaryKey, 1, 2},
      {"{a:2}", E::kUnquotedDictionaryKey, 1, 2},
      {"{\"a\":1,,}", E::kUnquotedDictionaryKey, 1, 8},
      {"[1 2]", E::kSyntaxError, 1, 4},
      {"[true false]", E::kSyntaxError, 1, 7},
      {"[\"a\" \"b\"]", E::kSyntaxError, 1, 6},
      {"[truex]", E::kSyntaxError, 1, 6},
      {"{\"a\" 1}", E::kSyntaxError, 1, 6},
      {"{\"a\":1 \"b\":2}", E::kSyntaxError, 1, 8},
      {"{\"a\":true \"b\":2}", E::kSyntaxError, 1, 10},
      {"{\"a\":1]", E::kSyntaxError, 1, 6},
      {"[1}", E::kSyntaxError, 1, 3},
      {"tru", E::kSyntaxError, 1, 1},
      {"[nul]", E::kSyntaxError, 1, 2},
      {"falsy", E::kSyntaxError, 1, 1},
      {"{} x", E::kUnexpectedDataAfterRoot, 1, 4},
      {"\"a\" \"b\"", E::kUnexpectedDataAfterRoot, 1, 5},
      {"truex", E::kUnexpectedDataAfterRoot, 1, 5},
      {"[1", E::kSyntaxError, 1, 3},
  };
  ExpectErrors(kCases, std::size(kCases));
}

TEST(JsonReaderTest, NumberErrors) {
  using E = JsonParseError;
  // The form is judged before the range, so 1.e5 is a syntax error at the e, column 3. A
  // well-formed number fails as a whole: 1e3 is refused although its value is an integer.
  // 2147483648 and -2147483649 lie one step outside the limits that AcceptedDocuments reads.
  const ErrorCase kCases[] = {
      {"01", E::kSyntaxError, 1, 3},
      {"-01", E::kSyntaxError, 1, 4},
      {"-", E::kSyntaxError, 1, 2},
      {"-x", E::kSyntaxError, 1, 2},
      {"1.", E::kSyntaxError, 1, 3},
      {"1.e5", E::kSyntaxError, 1, 3},
      {"1e", E::kSyntaxError, 1, 3},
      {"1e+", E::kSyntaxError, 1, 4},
      {"1x", E::kSyntaxError, 1, 2},
      {"1 2", E::kSyntaxError, 1, 3},
      {"1/", E::kSyntaxError, 1, 2},
      {"[1:2]", E::kSyntaxError, 1, 3},
      // Numbers that are not signed 32-bit integers are reported at their
      // first byte.
      {"1.5", E::kNumberNotInt32, 1, 1},
      {"1e3", E::kNumberNotInt32, 1, 1},
      {"1E-3", E::kNumberNotInt32, 1, 1},
      {"0.0", E::kNumberNotInt32, 1, 1},
      {"2147483648", E::kNumberNotInt32, 1, 1},
      {"-2147483649", E::kNumberNotInt32, 1, 1},
      {"[1, 99999999999999999999]", E::kNumberNotInt32, 1, 5},
      {"{\"a\":\n  4294967296\n}", E::kNumberNotInt32, 2, 4},
  };
  ExpectErrors(kCases, std::size(kCases));
}

TEST(JsonReaderTest, StringErrors) {
  using E = JsonParseError;
  const ErrorCase kCases[] = {
      {"\"abc", E::kSyntaxError, 1, 4},
      {"\"", E::kSyntaxError, 1, 1},
      {"\"\xff\"", E::kUnsupportedEncoding, 1, 2},
      {"\"ab\xc3\"", E::kUnsupportedEncoding, 1, 4},
      {"\"\xef\xbf\xbe\"", E::kUnsupportedEncoding, 1, 4},  // U+FFFE.
      {"\"\xed\xa0\x80\"", E::kUnsupportedEncoding, 1, 2},  // A surrogate.
      {"\"\\", E::kInvalidEscape, 1, 1},
      {"\"\\a\"", E::kInvalidEscape, 1, 3},
      {"\"\\x4", E::kInvalidEscape, 1, 1},
      {"\"\\x4\"", E::kInvalidEscape, 1, 3},
      {"\"\\xzz\"", E::kInvalidEscape, 1, 3},
      {"\"\\u12\"", E::kInvalidEscape, 1, 3},
      {"\"\\uzzzz\"", E::kInvalidEscape, 1, 7},
      {"\"\\uDC00\"", E::kInvalidEscape, 1, 7},
      {"\"\\uFFFE\"", E::kInvalidEscape, 1, 7},
      {"\"\\u-041\"", E::kInvalidEscape, 1, 7},
      {"\"\\uD800\"", E::kInvalidEscape, 1, 7},
      {"\"\\uD800x\\uDC00\"", E::kInvalidEscape, 1, 7},
      {"\"\\uD800\\u12\"", E::kInvalidEscape, 1, 9},
      {"\"\\uD800\\u0041\"", E::kInvalidEscape, 1, 13},
      {"\"\\uD83F\\uDFFF\"", E::kInvalidEscape, 1, 13},  // U+1FFFF.
      {"{\"\\q\":1}", E::kInvalidEscape, 1, 4},
  };
  ExpectErrors(kCases, std::size(kCases));
}

TEST(JsonReaderTest, LinesAndColumns) {
  using E = JsonParseError;
  const ErrorCase kCases[] = {
      // Columns after the first line count from the line break itself.
      {"[\n1,\n]", E::kTrailingComma, 3, 2},
      {"[\r\n1,\r\n]", E::kTrailingComma, 3, 2},
      {"[\r\r1,]", E::kTrailingComma, 3, 4},
      // A line break after a number is counted once.
      {"[1\n,]", E::kTrailingComma, 2, 3},
      {"1\nx", E::kSyntaxError, 2, 2},
      // Line breaks in strings and block comments are not counted.
      {"[\"a\nb\",]", E::kTrailingComma, 1, 8},
      {"/*\n\n*/ [1,]", E::kTrailingComma, 1, 11},
      {"// one\n// two\n[1,]", E::kTrailingComma, 3, 5},
      // Columns on the first line still count a byte-order mark.
      {"\xEF\xBB\xBF[1,]", E::kTrailingComma, 1, 7},
  };
  ExpectErrors(kCases, std::size(kCases));
}

TEST(JsonReaderTest, Nesting) {
  // Puts inner inside depth pairs of open and close: depth 2 with brackets and an empty inner
  // gives [[]].
  auto nested = [](int depth, const char* open, const char* inner,
                   const char* close) {
    std::string json;
    for (int i = 0; i < depth; ++i) json += open;
    json += inner;
    for (int i = 0; i < depth; ++i) json += close;
    return json;
  };
  EXPECT_NE(nullptr, JsonReader::Read(nested(199, "[", "", "]")));
  EXPECT_NE(nullptr, JsonReader::Read(nested(198, "{\"k\":", "[]", "}")));
  EXPECT_NE(nullptr, JsonReader::Read(nested(198, "[", "{}", "]")));

  // The error stands at the bracket or brace that opens level 200. Each {"k": is five bytes long,
  // so after 199 of them that is byte 199 * 5 + 1 = 996.
  const ErrorCase kCases[] = {
      {nested(200, "[", "", "]"), JsonParseError::kTooMuchNesting, 1, 200},
      {nested(199, "{\"k\":", "[]", "}"), JsonParseError::kTooMuchNesting, 1,
       996},
      // A dictionary as the container at depth 200, below lists and below
      // dictionaries.
      {nested(199, "[", "{}", "]"), JsonParseError::kTooMuchNesting, 1, 200},
      {nested(199, "{\"k\":", "{}", "}"), JsonParseError::kTooMuchNesting, 1,
       996},
  };
  ExpectErrors(kCases, std::size(kCases));
}

TEST(JsonReaderTest, OutParameters) {
  JsonParseError code = JsonParseError::kNoError;
  std::string message;
  int line = 0;
  int column = 0;
  EXPECT_EQ(nullptr, JsonReader::Read("[1,]", &code, &message, &line, &column));
  EXPECT_EQ("Line: 1, column: 4, Trailing comma not allowed.", message);

  EXPECT_EQ(nullptr, JsonReader::Read("1.5", &code, &message));
  EXPECT_EQ(JsonParseError::kNumberNotInt32, code);
  EXPECT_EQ("Line: 1, column: 1, Numbers must be signed 32-bit integers.",
            message);

  // After a root number, a closing brace counts as data after the root, whereas a second number,
  // as 1 2 in NumberErrors, is a syntax error.
  const struct {
    const char* json;
    const char* message;
  } kMessages[] = {
      {"", "Line: 1, column: 1, Unexpected token."},
      {"\"\\a\"", "Line: 1, column: 3, Invalid escape sequence."},
      {"{1}", "Line: 1, column: 2, Dictionary keys must be quoted."},
      {"1 }", "Line: 1, column: 3, Unexpected data after root element."},
      {"\"\xff\"",
       "Line: 1, column: 2, Unsupported encoding. JSON must be "
       "UTF-8."},
      {"[[", "Line: 1, column: 3, Unexpected token."},
  };
  for (const auto& c : kMessages) {
    EXPECT_EQ(nullptr, JsonReader::Read(c.json, nullptr, &message));
    EXPECT_EQ(c.message, message);
  }

  // Any out parameter may be absent.
  EXPECT_EQ(nullptr, JsonReader::Read("[", nullptr, nullptr, nullptr, &column));
  EXPECT_EQ(2, column);

  // Success writes none of them.
  code = JsonParseError::kSyntaxError;
  message = "untouched";
  line = column = -1;
  EXPECT_NE(nullptr, JsonReader::Read("{}", &code, &message, &line, &column));
  // A reader that wrote kNoError on success would be caught here, since the code was set to an
  // error first.
  EXPECT_EQ(JsonParseError::kSyntaxError, code);
  EXPECT_EQ("untouched", message);
  EXPECT_EQ(-1, line);
  EXPECT_EQ(-1, column);
}

TEST(JsonReaderTest, InputOver2GiBIsRefused) {
  // Reserve the address range without backing it: the size check must
  // refuse the input before any byte is read.
  const size_t kSize = size_t{1} << 31;
  // PROT_NONE makes a read of the range fault, so a reader that looked at the text first would
  // crash the test. The size, 2147483648, is one more than a signed 32-bit integer holds.
  void* memory = mmap(nullptr, kSize, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(MAP_FAILED, memory);
  JsonParseError code = JsonParseError::kNoError;
  std::string message;
  int line = -1;
  int column = -1;
  EXPECT_EQ(nullptr, JsonReader::Read(
                         std::string_view(static_cast<char*>(memory), kSize),
                         &code, &message, &line, &column));
  EXPECT_EQ(JsonParseError::kInputTooLarge, code);
  // The input is refused before its first byte, hence column 0, while the tables above start at
  // column 1.
  EXPECT_EQ("Line: 1, column: 0, Input string is too large (>2GB).", message);
  EXPECT_EQ(1, line);
  EXPECT_EQ(0, column);
  munmap(memory, kSize);
}

}  // namespace
