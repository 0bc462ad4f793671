#ifndef LANG_TOKEN_H_
#define LANG_TOKEN_H_

#include <cstdint>
#include <string_view>

#include "lang/location.h"

// Kinds of tokens. The numbers are fixed.
enum class TokenType : int32_t {
  INVALID = 0,  // Unknown operator text; also the parser's placeholder.
  INTEGER,      // Optional '-', then decimal digits.
  STRING,       // Double-quoted text, quotes included.
  TRUE_LITERAL,
  FALSE_LITERAL,

  ASSIGN,         // =
  PLUS,           // +
  MINUS,          // -
  PLUS_ASSIGN,    // +=
  MINUS_ASSIGN,   // -=
  EQUAL,          // ==
  NOT_EQUAL,      // !=
  LESS_EQUAL,     // <=
  GREATER_EQUAL,  // >=
  LESS,           // <
  GREATER,        // >
  AND,            // &&
  OR,             // ||
  NOT,            // !
  DOT,            // .

  LEFT_PAREN,
  RIGHT_PAREN,
  LEFT_BRACKET,
  RIGHT_BRACKET,
  LEFT_BRACE,
  RIGHT_BRACE,

  IF,
  ELSE,
  IDENTIFIER,
  COMMA,

  UNCLASSIFIED_COMMENT,  // Never in the tokenizer's output.
  LINE_COMMENT,          // A comment on a line of its own.
  SUFFIX_COMMENT,        // A comment after code, or aligned below one.
  BLOCK_COMMENT,         // A comment line followed by a blank line.

  NUM_TYPES  // The number of types above; not a type.
};

// One token: its type, a view of its text inside the input file's contents
// and the location of its first byte. Valid only while that file lives.
class Token {
 public:
  // The placeholder token: INVALID, empty text, unset location.
  Token() = default;
  Token(const Location& location, TokenType type, std::string_view value)
      : location_(location),
        data_(value.data()),
        size_(static_cast<uint32_t>(value.size())),
        type_(type) {}

  TokenType type() const { return type_; }
  std::string_view value() const { return std::string_view(data_, size_); }
  const Location& location() const { return location_; }

  // From the token's location to the same line advanced by the text's
  // length (column and byte).
  LocationRange range() const;

 private:
  // Laid out to keep tokens small: a large file has millions of them.
  Location location_;
  const char* data_ = "";
  uint32_t size_ = 0;
  TokenType type_ = TokenType::INVALID;
};

#endif  // LANG_TOKEN_H_
