#include "lang/tokenizer.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "lang/err.h"
#include "lang/input_file.h"

namespace {

// What the first byte of a token makes of it.
enum class CharClass : uint8_t {
  kInvalid,
  kBlank,         // Skipped between tokens in every mode.
  kLenientBlank,  // Tab, vertical tab, form feed: blanks only when lenient.
  kDigit,
  kMinus,     // An integer when a digit follows, else an operator.
  kOperator,  // One or two bytes.
  kColon,     // Always a one-byte INVALID token.
  kQuote,
  kName,
  kComment,
  kSingle,  // A one-byte token whose type the table gives.
};

struct ByteTables {
  std::array<CharClass, 256> char_class{};
  std::array<TokenType, 256> single_type{};
  std::array<bool, 256> name_char{};
  // Skipped between tokens, per whitespace mode.
  std::array<bool, 256> strict_blank{};
  std::array<bool, 256> lenient_blank{};
  // May follow the digits of an integer, per whitespace mode.
  std::array<bool, 256> strict_after_integer{};
  std::array<bool, 256> lenient_after_integer{};
};

constexpr ByteTables MakeByteTables() {
  ByteTables t;
  for (auto& c : t.char_class) c = CharClass::kInvalid;
  for (auto& s : t.single_type) s = TokenType::INVALID;
  for (int c = '0'; c <= '9'; ++c) {
    t.char_class[c] = CharClass::kDigit;
    t.name_char[c] = true;
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    t.char_class[c] = CharClass::kName;
    t.name_char[c] = true;
  }
  for (int c = 'A'; c <= 'Z'; ++c) {
    t.char_class[c] = CharClass::kName;
    t.name_char[c] = true;
  }
  t.char_class['_'] = CharClass::kName;
  t.name_char['_'] = true;

  t.char_class[' '] = CharClass::kBlank;
  t.char_class['\n'] = CharClass::kBlank;
  t.char_class['\r'] = CharClass::kBlank;
  t.char_class['\t'] = CharClass::kLenientBlank;
  t.char_class['\v'] = CharClass::kLenientBlank;
  t.char_class['\f'] = CharClass::kLenientBlank;

  t.char_class['-'] = CharClass::kMinus;
  for (char c : {'!', '&', '+', '<', '=', '>', '|'})
    t.char_class[static_cast<unsigned char>(c)] = CharClass::kOperator;
  t.char_class[':'] = CharClass::kColon;
  t.char_class['"'] = CharClass::kQuote;
  t.char_class['#'] = CharClass::kComment;

  struct Single {
    char c;
    TokenType type;
  };
  for (Single s :
       {Single{'(', TokenType::LEFT_PAREN}, Single{')', TokenType::RIGHT_PAREN},
        Single{'[', TokenType::LEFT_BRACKET},
        Single{']', TokenType::RIGHT_BRACKET},
        Single{'{', TokenType::LEFT_BRACE}, Single{'}', TokenType::RIGHT_BRACE},
        Single{',', TokenType::COMMA}, Single{'.', TokenType::DOT}}) {
    t.char_class[static_cast<unsigned char>(s.c)] = CharClass::kSingle;
    t.single_type[static_cast<unsigned char>(s.c)] = s.type;
  }

  for (char c : {'\n', ' ', '\r'}) {
    t.strict_blank[static_cast<unsigned char>(c)] = true;
    t.lenient_blank[static_cast<unsigned char>(c)] = true;
  }
  for (char c : {'\t', '\v', '\f'}) {
    t.lenient_blank[static_cast<unsigned char>(c)] = true;
    t.lenient_after_integer[static_cast<unsigned char>(c)] = true;
  }
  for (char c : {'\n', ' ', '\r', '!', '&', '(', ')', '+', ',', '-', ':', '<',
                 '=', '>', '[', ']', '{', '|', '}'}) {
    t.strict_after_integer[static_cast<unsigned char>(c)] = true;
    t.lenient_after_integer[static_cast<unsigned char>(c)] = true;
  }
  return t;
}

constexpr ByteTables kTables = MakeByteTables();

TokenType ClassifyName(std::string_view text) {
  switch (text.size()) {
    case 2:
      if (text == "if") return TokenType::IF;
      break;
    case 4:
      if (text == "else") return TokenType::ELSE;
      if (text == "true") return TokenType::TRUE_LITERAL;
      break;
    case 5:
      if (text == "false") return TokenType::FALSE_LITERAL;
      break;
    default:
      break;
  }
  return TokenType::IDENTIFIER;
}

TokenType ClassifyOperator(std::string_view text) {
  if (text.size() == 1) {
    switch (text[0]) {
      case '=':
        return TokenType::ASSIGN;
      case '+':
        return TokenType::PLUS;
      case '-':
        return TokenType::MINUS;
      case '<':
        return TokenType::LESS;
      case '>':
        return TokenType::GREATER;
      case '!':
        return TokenType::NOT;
      default:
        return TokenType::INVALID;
    }
  }
  if (text[1] == '=') {
    switch (text[0]) {
      case '+':
        return TokenType::PLUS_ASSIGN;
      case '-':
        return TokenType::MINUS_ASSIGN;
      case '=':
        return TokenType::EQUAL;
      case '!':
        return TokenType::NOT_EQUAL;
      case '<':
        return TokenType::LESS_EQUAL;
      case '>':
        return TokenType::GREATER_EQUAL;
      default:
        return TokenType::INVALID;
    }
  }
  if (text == "&&") return TokenType::AND;
  if (text == "||") return TokenType::OR;
  return TokenType::INVALID;
}

// The token list of a large file is written once, front to back, into fresh
// memory, and faulting it in page by page costs more than the tokenizing.
// Asking for huge pages on the whole-huge-page part of the buffer removes
// nearly all of those faults; small buffers are left alone.
void AdviseHugePages(const void* data, size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  uintptr_t begin = reinterpret_cast<uintptr_t>(data);
  uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) {
    // Only a hint: on failure the pages are simply small.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#else
  (void)data;
  (void)bytes;
#endif
}

// One pass over one file. Columns are derived from the start of the current
// line, so moving on costs nothing per byte beyond the pointer.
class TokenizerPass {
 public:
  TokenizerPass(const InputFile* file, Err* err, TokenizerWhitespaceMode mode)
      : file_(file),
        err_(err),
        begin_(file->contents().data()),
        end_(begin_ + file->contents().size()),
        cur_(begin_),
        line_start_(begin_) {
    bool lenient = mode == TokenizerWhitespaceMode::Lenient;
    blank_ =
        lenient ? kTables.lenient_blank.data() : kTables.strict_blank.data();
    after_integer_ = lenient ? kTables.lenient_after_integer.data()
                             : kTables.strict_after_integer.data();
  }

  std::vector<Token> Run();

 private:
  static unsigned char Byte(const char* p) {
    return static_cast<unsigned char>(*p);
  }
  static CharClass ClassOf(const char* p) {
    return kTables.char_class[Byte(p)];
  }

  Location LocationAt(const char* p) const {
    return Location(file_, line_, static_cast<int>(p - line_start_) + 1,
                    static_cast<int>(p - begin_));
  }

  // Moves past the newline at `p`.
  void NewLineAfter(const char* p) {
    ++line_;
    line_start_ = p + 1;
  }

  bool ScanInteger(const Location& start);
  bool ScanString(const Location& start);
  TokenType ClassifyComment(const char* hash, int column);
  void ReportInvalidChar();

  const InputFile* file_;
  Err* err_;
  const char* const begin_;
  const char* const end_;
  const char* cur_;
  int line_ = 1;
  const char* line_start_;
  const bool* blank_;
  const bool* after_integer_;
  std::vector<Token> tokens_;
};

std::vector<Token> TokenizerPass::Run() {
  // Real build files hold about one token per five to seven bytes; room for
  // one per three bytes avoids regrowth (which would copy every token and
  // touch twice the memory). Pages never written are never faulted in.
  tokens_.reserve(static_cast<size_t>(end_ - begin_) / 3 + 16);
  AdviseHugePages(tokens_.data(), tokens_.capacity() * sizeof(Token));

  for (;;) {
    while (cur_ < end_ && blank_[Byte(cur_)]) {
      if (*cur_ == '\n') NewLineAfter(cur_);
      ++cur_;
    }
    if (cur_ == end_) break;

    const char* start = cur_;
    Location start_location = LocationAt(start);
    TokenType type = TokenType::INVALID;

    switch (ClassOf(cur_)) {
      case CharClass::kDigit:
        type = TokenType::INTEGER;
        if (!ScanInteger(start_location)) return std::vector<Token>();
        break;
      case CharClass::kMinus:
        if (cur_ + 1 < end_ && ClassOf(cur_ + 1) == CharClass::kDigit) {
          type = TokenType::INTEGER;
          if (!ScanInteger(start_location)) return std::vector<Token>();
          break;
        }
        [[fallthrough]];
      case CharClass::kOperator:
        ++cur_;
        if (cur_ < end_ && (*cur_ == '&' || *cur_ == '|' || *cur_ == '='))
          ++cur_;
        type = ClassifyOperator(
            std::string_view(start, static_cast<size_t>(cur_ - start)));
        break;
      case CharClass::kColon:
        ++cur_;
        type = TokenType::INVALID;
        break;
      case CharClass::kQuote:
        type = TokenType::STRING;
        if (!ScanString(start_location)) return std::vector<Token>();
        break;
      case CharClass::kName:
        ++cur_;
        while (cur_ < end_ && kTables.name_char[Byte(cur_)]) ++cur_;
        type = ClassifyName(
            std::string_view(start, static_cast<size_t>(cur_ - start)));
        break;
      case CharClass::kComment: {
        const void* newline =
            memchr(cur_, '\n', static_cast<size_t>(end_ - cur_));
        cur_ = newline ? static_cast<const char*>(newline) : end_;
        std::string_view text(start, static_cast<size_t>(cur_ - start));
        type = ClassifyComment(start, start_location.column_number());
        tokens_.emplace_back(start_location, type, text);
        continue;
      }
      case CharClass::kSingle:
        type = kTables.single_type[Byte(cur_)];
        ++cur_;
        break;
      case CharClass::kBlank:
      case CharClass::kLenientBlank:  // Only reached in the strict mode.
      case CharClass::kInvalid:
        ReportInvalidChar();
        return std::vector<Token>();
    }
    tokens_.emplace_back(
        start_location, type,
        std::string_view(start, static_cast<size_t>(cur_ - start)));
  }
  return std::move(tokens_);
}

bool TokenizerPass::ScanInteger(const Location& start) {
  ++cur_;  // The first digit or the '-'.
  while (cur_ < end_ && ClassOf(cur_) == CharClass::kDigit) ++cur_;
  if (cur_ == end_ || after_integer_[Byte(cur_)]) return true;
  Location here = LocationAt(cur_);
  *err_ = Err(here, "This is not a valid number.");
  err_->AppendRange(LocationRange(start, here));
  return false;
}

bool TokenizerPass::ScanString(const Location& start) {
  ++cur_;  // The opening quote.
  bool newline_reported = false;
  for (;;) {
    while (cur_ < end_ && *cur_ != '"' && *cur_ != '\n') ++cur_;
    if (cur_ == end_) {
      // Replaces a newline error of the same string: the missing end quote
      // is the more useful report.
      *err_ = Err(start, "Unterminated string literal.",
                  "Don't leave me hanging like this!");
      err_->AppendRange(LocationRange(start, LocationAt(cur_)));
      return false;
    }
    if (*cur_ == '\n') {
      if (!newline_reported) {
        newline_reported = true;
        *err_ = Err(start, "Newline in string constant.");
        err_->AppendRange(LocationRange(start, LocationAt(cur_)));
      }
      NewLineAfter(cur_);
      ++cur_;
      continue;
    }
    // A quote preceded by an odd number of backslashes is escaped.
    const char* back = cur_;
    while (back[-1] == '\\') --back;
    ++cur_;
    if ((cur_ - 1 - back) % 2 == 0) return !newline_reported;
  }
}

TokenType TokenizerPass::ClassifyComment(const char* hash, int column) {
  // A comment with code before it on its line trails that code. Only plain
  // blanks count as nothing here, so a comment after a tab is a suffix too.
  const char* back = hash;
  while (back > begin_ && back[-1] == ' ') --back;
  if (back > begin_ && back[-1] != '\n') return TokenType::SUFFIX_COMMENT;

  // A comment aligned under a suffix comment of the line above continues it.
  if (!tokens_.empty()) {
    const Token& prev = tokens_.back();
    if (prev.type() == TokenType::SUFFIX_COMMENT &&
        prev.location().line_number() == line_ - 1 &&
        prev.location().column_number() == column)
      return TokenType::SUFFIX_COMMENT;
  }

  // A comment line followed by an empty line stands as a block of its own.
  // The bytes looked at here are skipped as blanks by the main loop anyway.
  if (cur_ == end_) return TokenType::LINE_COMMENT;
  NewLineAfter(cur_);
  ++cur_;
  while (cur_ < end_ && *cur_ != '\n' && blank_[Byte(cur_)]) ++cur_;
  if (cur_ < end_ && *cur_ == '\n') return TokenType::BLOCK_COMMENT;
  return TokenType::LINE_COMMENT;
}

void TokenizerPass::ReportInvalidChar() {
  char c = *cur_;
  const char* help;
  if (c == '\t') {
    help = "You got a tab character in here. Tabs are evil. Convert to spaces.";
  } else if (c == '\'') {
    help = "Strings are delimited by \" characters, not apostrophes.";
  } else if (c == '/' && cur_ + 1 < end_ &&
             (cur_[1] == '/' || cur_[1] == '*')) {
    help = "Comments should start with # instead";
  } else if (c == ';') {
    help = "Semicolons are not needed, delete this one.";
  } else {
    help = "I have no idea what this is.";
  }
  *err_ = Err(LocationAt(cur_), "Invalid token.", help);
}

}  // namespace

std::vector<Token> Tokenizer::ReadTokens(const InputFile* input_file, Err* err,
                                         TokenizerWhitespaceMode mode) {
  if (err->has_error()) return std::vector<Token>();
  return TokenizerPass(input_file, err, mode).Run();
}
