/*
 * Reads JSON text into a GenericValue tree by recursive descent. JsonReader::Read makes one
 * JsonParser per call; Parse has GetNextToken classify the next token by its first byte, and
 * ParseToken hands it to the matching Consume method, with dictionaries and lists calling
 * ParseToken again for their contents. The methods share index_, the read position, along with the
 * line and depth counters. A failing step records its error and returns false, which unwinds the
 * whole read, so the first error is the one reported. Comments are skipped like whitespace, and
 * numbers must be 32-bit signed integers.
 */
#include "base/json/json_parser.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/json/string_escape.h"
#include "base/logging.h"
#include "base/string_util.h"

namespace {

// A depth of this many open dictionaries and lists is refused.
constexpr int kMaxDepth = 200;

// Chosen from a single byte, so a token says how something starts, not that it is well formed:
// "nul" counts as kNull until ConsumeLiteral refuses it.
enum class Token {
  kObjectBegin,
  kObjectEnd,
  kArrayBegin,
  kArrayEnd,
  kString,
  kNumber,
  kTrue,
  kFalse,
  kNull,
  kListSeparator,
  kPairSeparator,
  kEndOfInput,
  kInvalid,
};

const char* ErrorText(JsonParseError code) {
  switch (code) {
    case JsonParseError::kNoError:
      return "";
    case JsonParseError::kInvalidEscape:
      return "Invalid escape sequence.";
    case JsonParseError::kSyntaxError:
      return "Syntax error.";
    case JsonParseError::kUnexpectedToken:
      return "Unexpected token.";
    case JsonParseError::kTrailingComma:
      return "Trailing comma not allowed.";
    case JsonParseError::kTooMuchNesting:
      return "Too much nesting.";
    case JsonParseError::kUnexpectedDataAfterRoot:
      return "Unexpected data after root element.";
    case JsonParseError::kUnsupportedEncoding:
      return "Unsupported encoding. JSON must be UTF-8.";
    case JsonParseError::kUnquotedDictionaryKey:
      return "Dictionary keys must be quoted.";
    case JsonParseError::kInputTooLarge:
      return "Input string is too large (>2GB).";
    case JsonParseError::kNumberNotInt32:
      return "Numbers must be signed 32-bit integers.";
  }
  // Reached only by a value outside the enum. With no default case above, compilers can warn when
  // a new error code has no text.
  return "";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of a string being read. It stays a range of the input until an
// escape or a non-ASCII character needs a buffer of its own, so plain ASCII
// strings are copied only once, when the value is made.
class StringBuilder {
 public:
  // An empty text, for a dictionary key that has not been read yet.
  StringBuilder() = default;
  explicit StringBuilder(const char* start) : start_(start) {}

  // Appends the input byte that follows the range.
  void AppendNextInputByte(char c) {
    // Once there is a buffer the range no longer grows, so later bytes must join the earlier text
    // there.
    if (owned_)
      owned_->push_back(c);
    else
      ++length_;
  }

  // Appends a character that is not simply the next input byte.
  void AppendCodePoint(uint32_t code_point) {
    // The first such character copies the range read so far. For the input ab\nc the buffer starts
    // as "ab", gains the line break, and then takes the c through AppendNextInputByte.
    if (!owned_) owned_.emplace(start_, length_);
    AppendUtf8CodePoint(code_point, &*owned_);
  }

  // Points into the input or into owned_, so the view must not be kept once this builder is
  // changed, moved or destroyed.
  std::string_view view() const {
    return owned_ ? std::string_view(*owned_)
                  : std::string_view(start_, length_);
  }

  // Moves the buffer out, so the text can be taken once.
  std::string Take() {
    return owned_ ? std::move(*owned_) : std::string(start_, length_);
  }

 private:
  const char* start_ = nullptr;
  size_t length_ = 0;
  std::optional<std::string> owned_;
};

// The state of one read.
class JsonParser {
 public:
  // Keeps a view, so the caller's bytes must outlive the parser. Parse is meant to run once per
  // parser, because it does not reset the position, line or depth.
  explicit JsonParser(std::string_view input) : input_(input) {}

  std::unique_ptr<GenericValue> Parse();

  JsonParseError error_code() const { return error_code_; }
  int error_line() const { return error_line_; }
  int error_column() const { return error_column_; }

 private:
  // Skips whitespace and comments and classifies the token at index_
  // without consuming it.
  Token GetNextToken();
  void EatWhitespaceAndComments();
  // Skips the comment at index_; false when there is none.
  bool EatComment();

  // These share one contract: index_ is on the token's first byte on entry and just past its last
  // byte on success. On failure the error has been recorded and *out is left unwritten.
  bool ParseToken(Token token, GenericValue* out);
  bool ConsumeDictionary(GenericValue* out);
  bool ConsumeList(GenericValue* out);
  bool ConsumeLiteral(Token token, GenericValue* out);
  bool ConsumeNumber(GenericValue* out);
  // Reads one or more digits; false when there is none, or when leading
  // zeros are refused and there are some.
  bool ReadDigits(bool allow_leading_zeros);
  bool ConsumeString(StringBuilder* out);
  // index_ is on the backslash; ends on the escape's last byte.
  bool ConsumeEscape(StringBuilder* out);
  // index_ is on the first of four available hex digits; ends just after
  // the last digit read.
  bool ConsumeUnicodeEscape(uint32_t* code_point);

  void ReportError(JsonParseError code, int adjust);

  const std::string_view input_;
  int32_t length_ = 0;
  int32_t index_ = 0;
  int depth_ = 0;
  int line_number_ = 1;
  // Offset of the most recent line-break character counted.
  int32_t index_last_line_ = 0;

  // Meaningful once Parse has returned null.
  JsonParseError error_code_ = JsonParseError::kNoError;
  int error_line_ = 0;
  int error_column_ = 0;
};

std::unique_ptr<GenericValue> JsonParser::Parse() {
  // Offsets are int32_t, so the length has to be checked before it is narrowed below.
  if (input_.length() >
      static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    error_code_ = JsonParseError::kInputTooLarge;
    error_line_ = 1;
    error_column_ = 0;
    return nullptr;
  }
  length_ = static_cast<int32_t>(input_.length());
  // Steps over a UTF-8 byte order mark, whose first byte would otherwise be classified as an
  // invalid token.
  if (input_.starts_with("\xEF\xBB\xBF")) index_ = 3;

  GenericValue root;
  if (!ParseToken(GetNextToken(), &root)) return nullptr;
  // Whitespace and comments may follow the root but a second value may not: "[] 2" stops here.
  if (GetNextToken() != Token::kEndOfInput) {
    ReportError(JsonParseError::kUnexpectedDataAfterRoot, 1);
    return nullptr;
  }
  return std::make_unique<GenericValue>(std::move(root));
}

Token JsonParser::GetNextToken() {
  EatWhitespaceAndComments();
  CHECK_LE(static_cast<size_t>(index_), input_.length());
  // Must come before the switch, which reads the byte at index_.
  if (index_ == length_) return Token::kEndOfInput;
  switch (input_[index_]) {
    case '{':
      return Token::kObjectBegin;
    case '}':
      return Token::kObjectEnd;
    case '[':
      return Token::kArrayBegin;
    case ']':
      return Token::kArrayEnd;
    case '"':
      return Token::kString;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return Token::kNumber;
    case 't':
      return Token::kTrue;
    case 'f':
      return Token::kFalse;
    case 'n':
      return Token::kNull;
    case ',':
      return Token::kListSeparator;
    case ':':
      return Token::kPairSeparator;
    default:
      return Token::kInvalid;
  }
}

void JsonParser::EatWhitespaceAndComments() {
  while (index_ < length_) {
    char c = input_[index_];
    switch (c) {
      case '\r':
      case '\n':
        // For CR LF at offsets 5 and 6 the line number goes up at 5 only, while index_last_line_
        // moves on to 6, so columns are measured from the LF.
        index_last_line_ = index_;
        // A CR LF pair is one line break.
        if (!(c == '\n' && index_ > 0 && input_[index_ - 1] == '\r'))
          ++line_number_;
        ++index_;
        break;
      case ' ':
      case '\t':
        ++index_;
        break;
      case '/':
        // The slash is still at index_, so GetNextToken will classify it as kInvalid.
        if (!EatComment()) return;
        break;
      default:
        return;
    }
  }
}

bool JsonParser::EatComment() {
  // A '/' that begins no comment is left in place, to be reported as an
  // invalid token where it stands.
  if (length_ - index_ < 2) return false;
  char next = input_[index_ + 1];
  if (next == '/') {
    index_ += 2;
    // Stops on the line break instead of passing it, so that EatWhitespaceAndComments counts the
    // line.
    while (index_ < length_ && input_[index_] != '\n' && input_[index_] != '\r')
      ++index_;
    return true;
  }
  if (next == '*') {
    // The search starts after the opener, so "/*/" does not close itself.
    index_ += 2;
    while (length_ - index_ >= 2) {
      if (input_[index_] == '*' && input_[index_ + 1] == '/') {
        index_ += 2;
        return true;
      }
      ++index_;
    }
    // An unterminated block comment runs to the end.
    index_ = length_;
    return true;
  }
  return false;
}

// Expects the token just classified at index_. Closers, separators, invalid bytes and the end of
// input cannot start a value and land in the default case, which is how empty input, "[,1]" and
// {"a":} are refused.
bool JsonParser::ParseToken(Token token, GenericValue* out) {
  switch (token) {
    case Token::kObjectBegin:
      return ConsumeDictionary(out);
    case Token::kArrayBegin:
      return ConsumeList(out);
    case Token::kString: {
      StringBuilder builder;
      if (!ConsumeString(&builder)) return false;
      *out = GenericValue(builder.Take());
      return true;
    }
    case Token::kNumber:
      return ConsumeNumber(out);
    case Token::kTrue:
    case Token::kFalse:
    case Token::kNull:
      return ConsumeLiteral(token, out);
    default:
      ReportError(JsonParseError::kUnexpectedToken, 1);
      return false;
  }
}

bool JsonParser::ConsumeDictionary(GenericValue* out) {
  ++index_;  // '{'
  // Counted before the test, so 199 nested containers pass and the 200th is refused. The limit
  // also bounds the recursion through ParseToken, and with it the stack. The adjustment is 0
  // because index_ is already past the bracket.
  if (++depth_ >= kMaxDepth) {
    ReportError(JsonParseError::kTooMuchNesting, 0);
    return false;
  }

  // Keys stay StringBuilders until they are stored, so sorting plain ASCII keys compares ranges of
  // the input without making a string for each.
  struct Member {
    StringBuilder key;
    GenericValue value;
  };
  std::vector<Member> members;
  Token token = GetNextToken();
  // On each pass token is either the closer or what must be the next key; an empty dictionary
  // skips the loop.
  while (token != Token::kObjectEnd) {
    if (token != Token::kString) {
      ReportError(JsonParseError::kUnquotedDictionaryKey, 1);
      return false;
    }
    Member member;
    if (!ConsumeString(&member.key)) return false;
    if (GetNextToken() != Token::kPairSeparator) {
      ReportError(JsonParseError::kSyntaxError, 1);
      return false;
    }
    ++index_;  // ':'
    if (!ParseToken(GetNextToken(), &member.value)) return false;
    members.push_back(std::move(member));

    token = GetNextToken();
    if (token == Token::kListSeparator) {
      ++index_;
      token = GetNextToken();
      // Checked here because the loop condition would otherwise accept the closer after a comma as
      // a normal end.
      if (token == Token::kObjectEnd) {
        ReportError(JsonParseError::kTrailingComma, 1);
        return false;
      }
    } else if (token != Token::kObjectEnd) {
      ReportError(JsonParseError::kSyntaxError, 0);
      return false;
    }
  }
  ++index_;  // '}'
  // Failing paths skip this, which is harmless as they end the whole read.
  --depth_;

  // Sorted stably, so of repeated keys the last in the input is kept.
  std::stable_sort(members.begin(), members.end(),
                   [](const Member& a, const Member& b) {
                     return a.key.view() < b.key.view();
                   });
  GenericValue dict(GenericValueType::kDictionary);
  GenericValue::DictStorage& storage = dict.GetDict();
  // A member is dropped when the next one has the same key. {"b":1,"a":2,"a":3} sorts to a:2, a:3,
  // b:1; a:2 is skipped, and a:3 and b:1 are stored. Moving a value out leaves its key intact for
  // the comparisons.
  for (size_t i = 0; i < members.size(); ++i) {
    if (i + 1 < members.size() &&
        members[i + 1].key.view() == members[i].key.view())
      continue;
    storage.Emplace(members[i].key.view(), std::make_unique<GenericValue>(
                                               std::move(members[i].value)));
  }
  *out = std::move(dict);
  return true;
}

bool JsonParser::ConsumeList(GenericValue* out) {
  ++index_;  // '['
  if (++depth_ >= kMaxDepth) {
    ReportError(JsonParseError::kTooMuchNesting, 0);
    return false;
  }

  GenericValue list(GenericValueType::kList);
  Token token = GetNextToken();
  // Elements are appended in input order. "[]" never enters the loop, while "[1,]" is caught
  // inside it as a trailing comma.
  while (token != Token::kArrayEnd) {
    GenericValue element;
    if (!ParseToken(token, &element)) return false;
    list.GetList().push_back(std::move(element));

    token = GetNextToken();
    if (token == Token::kListSeparator) {
      ++index_;
      token = GetNextToken();
      if (token == Token::kArrayEnd) {
        ReportError(JsonParseError::kTrailingComma, 1);
        return false;
      }
    } else if (token != Token::kArrayEnd) {
      ReportError(JsonParseError::kSyntaxError, 1);
      return false;
    }
  }
  ++index_;  // ']'
  --depth_;
  *out = std::move(list);
  return true;
}

// Compares just the prefix, so "truex" passes here and the x left over fails at the next token: as
// data after the root, or as a syntax error inside a list. On a mismatch index_ stays at the start
// of the word.
bool JsonParser::ConsumeLiteral(Token token, GenericValue* out) {
  std::string_view rest = input_.substr(index_);
  if (token == Token::kTrue && rest.starts_with("true")) {
    index_ += 4;
    *out = GenericValue(true);
    return true;
  }
  if (token == Token::kFalse && rest.starts_with("false")) {
    index_ += 5;
    *out = GenericValue(false);
    return true;
  }
  if (token == Token::kNull && rest.starts_with("null")) {
    index_ += 4;
    *out = GenericValue();
    return true;
  }
  ReportError(JsonParseError::kSyntaxError, 1);
  return false;
}

// Moves index_ past the digits even when it returns false. With leading zeros refused, "0" and
// "10" pass but "01" does not.
bool JsonParser::ReadDigits(bool allow_leading_zeros) {
  const int32_t begin = index_;
  while (index_ < length_ && IsDigit(input_[index_])) ++index_;
  const int32_t count = index_ - begin;
  if (count == 0) return false;
  return allow_leading_zeros || count == 1 || input_[begin] != '0';
}

// Checks the shape of the number first and converts it last, so that the two kinds of failure get
// different errors: "1." is a syntax error, while "1.5" is well formed but ends as
// kNumberNotInt32.
bool JsonParser::ConsumeNumber(GenericValue* out) {
  const int32_t start = index_;
  if (input_[index_] == '-') ++index_;
  if (!ReadDigits(false)) {
    ReportError(JsonParseError::kSyntaxError, 1);
    return false;
  }
  if (index_ < length_ && input_[index_] == '.') {
    // Digits are required after the point, and here leading zeros are fine, as in 1.05.
    ++index_;
    if (!ReadDigits(true)) {
      ReportError(JsonParseError::kSyntaxError, 1);
      return false;
    }
  }
  if (index_ < length_ && (input_[index_] == 'e' || input_[index_] == 'E')) {
    ++index_;
    if (index_ < length_ && (input_[index_] == '+' || input_[index_] == '-'))
      ++index_;
    if (!ReadDigits(true)) {
      ReportError(JsonParseError::kSyntaxError, 1);
      return false;
    }
  }

  // Only a closer, a separator or the end may follow a number. The look-ahead
  // must leave no trace, or a line break after the number would count twice.
  const int32_t end = index_;
  const int line_number = line_number_;
  const int32_t index_last_line = index_last_line_;
  // On failure index_ stays on the offending token: "[1 2]" is reported at column 4, where the 2
  // stands.
  Token next = GetNextToken();
  if (next != Token::kObjectEnd && next != Token::kArrayEnd &&
      next != Token::kListSeparator && next != Token::kEndOfInput) {
    ReportError(JsonParseError::kSyntaxError, 1);
    return false;
  }
  index_ = end;
  line_number_ = line_number;
  index_last_line_ = index_last_line;

  int32_t value;
  if (!ParseInt32(input_.substr(start, end - start), &value)) {
    // Fractions, exponents and integers beyond 32 bits are all refused; say
    // where, so the failure is not a silent one.
    index_ = start;
    ReportError(JsonParseError::kNumberNotInt32, 1);
    return false;
  }
  *out = GenericValue(value);
  return true;
}

// Decodes one character at a time, so malformed UTF-8 is refused here and not passed on in the
// value. Escapes are handled whole by ConsumeEscape, which is why an escaped quote does not close
// the string.
bool JsonParser::ConsumeString(StringBuilder* out) {
  ++index_;  // '"'
  *out = StringBuilder(input_.data() + index_);
  while (index_ < length_) {
    uint32_t code_point;
    if (!ReadUtf8CodePoint(input_.data(), length_, &index_, &code_point) ||
        !IsValidJsonCharacter(code_point)) {
      ReportError(JsonParseError::kUnsupportedEncoding, 1);
      return false;
    }
    if (code_point == '"') {
      // Past the closing quote, where the caller looks for its next token.
      ++index_;
      return true;
    }
    if (code_point == '\\') {
      if (!ConsumeEscape(out)) return false;
    } else if (code_point < 0x80) {
      // Plain bytes arrive in input order, so the builder can merely lengthen its range.
      out->AppendNextInputByte(static_cast<char>(code_point));
    } else {
      out->AppendCodePoint(code_point);
    }
    // Relies on index_ standing on the last byte of the character or escape just read; a step that
    // ended one byte further would make the loop skip input.
    ++index_;
  }
  // The input ended before a closing quote.
  ReportError(JsonParseError::kSyntaxError, 0);
  return false;
}

bool JsonParser::ConsumeEscape(StringBuilder* out) {
  const int32_t backslash = index_;
  // A backslash as the last byte has nothing to escape, and reading on would pass the end.
  if (length_ - backslash < 2) {
    ReportError(JsonParseError::kInvalidEscape, 0);
    return false;
  }
  index_ = backslash + 1;
  switch (input_[index_]) {
    case '"':
    case '/':
    case '\\':
      // Cannot go through AppendNextInputByte even though the byte is in the input: the backslash
      // before it breaks the range, so the text has to move to a buffer.
      out->AppendCodePoint(static_cast<unsigned char>(input_[index_]));
      return true;
    case 'b':
      out->AppendCodePoint('\b');
      return true;
    case 'f':
      out->AppendCodePoint('\f');
      return true;
    case 'n':
      out->AppendCodePoint('\n');
      return true;
    case 'r':
      out->AppendCodePoint('\r');
      return true;
    case 't':
      out->AppendCodePoint('\t');
      return true;
    case 'v':
      out->AppendCodePoint('\v');
      return true;
    // Exactly two hex digits. With the backslash at offset 10 the digits are at 12 and 13, and
    // index_ ends on 13, as ConsumeString expects.
    case 'x': {
      if (length_ - (backslash + 2) < 2) {
        index_ = backslash;
        ReportError(JsonParseError::kInvalidEscape, 0);
        return false;
      }
      index_ = backslash + 2;
      int32_t value;
      if (!ParseHexInt32(input_.substr(index_, 2), &value) ||
          !IsValidJsonCharacter(static_cast<uint32_t>(value))) {
        ReportError(JsonParseError::kInvalidEscape, 0);
        return false;
      }
      // The value is a code point, not a raw byte, so \xE9 is appended as the UTF-8 form of
      // U+00E9, two bytes long.
      out->AppendCodePoint(static_cast<uint32_t>(value));
      index_ = backslash + 3;
      return true;
    }
    case 'u': {
      index_ = backslash + 2;
      // ConsumeUnicodeEscape takes four digits without checking the length itself, so they must be
      // known to be there.
      if (length_ - index_ < 4) {
        ReportError(JsonParseError::kInvalidEscape, 0);
        return false;
      }
      uint32_t code_point;
      if (!ConsumeUnicodeEscape(&code_point)) return false;
      out->AppendCodePoint(code_point);
      --index_;  // Onto the last digit.
      return true;
    }
    default:
      index_ = backslash + 2;
      ReportError(JsonParseError::kInvalidEscape, 0);
      return false;
  }
}

bool JsonParser::ConsumeUnicodeEscape(uint32_t* code_point) {
  int32_t first;
  bool parsed = ParseHexInt32(input_.substr(index_, 4), &first);
  index_ += 4;
  if (!parsed) {
    ReportError(JsonParseError::kInvalidEscape, 0);
    return false;
  }

  if (first >= 0xDC00 && first <= 0xDFFF) {
    // A low surrogate without its high half.
    ReportError(JsonParseError::kInvalidEscape, 0);
    return false;
  }
  // Outside the surrogate range the four digits are the whole code point.
  if (first < 0xD800 || first > 0xDBFF) {
    if (!IsValidJsonCharacter(static_cast<uint32_t>(first))) {
      ReportError(JsonParseError::kInvalidEscape, 0);
      return false;
    }
    *code_point = static_cast<uint32_t>(first);
    return true;
  }

  // A high surrogate: its low half must follow as a second \u escape.
  if (length_ - index_ < 2 || input_[index_] != '\\' ||
      input_[index_ + 1] != 'u') {
    ReportError(JsonParseError::kInvalidEscape, 0);
    return false;
  }
  // Now on the second escape's digits, whose number is checked again because the caller vouched
  // for the first four only.
  index_ += 2;
  if (length_ - index_ < 4) {
    ReportError(JsonParseError::kInvalidEscape, 0);
    return false;
  }
  int32_t second;
  parsed = ParseHexInt32(input_.substr(index_, 4), &second);
  index_ += 4;
  if (!parsed || second < 0xDC00 || second > 0xDFFF) {
    ReportError(JsonParseError::kInvalidEscape, 0);
    return false;
  }
  uint32_t combined = 0x10000 +
                      ((static_cast<uint32_t>(first) - 0xD800) << 10) +
                      (static_cast<uint32_t>(second) - 0xDC00);
  if (!IsValidJsonCharacter(combined)) {
    ReportError(JsonParseError::kInvalidEscape, 0);
    return false;
  }
  *code_point = combined;
  return true;
}

// Takes the place from the current line and index_, so callers must set index_ before calling. The
// adjustment turns a distance into a column: on the first line, a bad byte at offset 0 with adjust
// 1 gives column 1, and the same column results with adjust 0 once that byte has been consumed.
void JsonParser::ReportError(JsonParseError code, int adjust) {
  error_code_ = code;
  error_line_ = line_number_;
  error_column_ = index_ - index_last_line_ + adjust;
}

}  // namespace

// static
std::unique_ptr<GenericValue> JsonReader::Read(std::string_view json,
                                               JsonParseError* error_code,
                                               std::string* error_message,
                                               int* error_line,
                                               int* error_column) {
  JsonParser parser(json);
  std::unique_ptr<GenericValue> root = parser.Parse();
  // On success the error outputs are left as the caller had them, so the returned pointer is what
  // tells the two outcomes apart.
  if (root) return root;

  // Each output is optional and skipped when null.
  if (error_code) *error_code = parser.error_code();
  if (error_message) {
    const char* text = ErrorText(parser.error_code());
    if (parser.error_line() != 0 || parser.error_column() != 0) {
      *error_message =
          FormatString("Line: %i, column: %i, %s", parser.error_line(),
                       parser.error_column(), text);
    } else {
      *error_message = text;
    }
  }
  if (error_line) *error_line = parser.error_line();
  if (error_column) *error_column = parser.error_column();
  return nullptr;
}
