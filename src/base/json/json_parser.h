#ifndef BASE_JSON_JSON_PARSER_H_
#define BASE_JSON_JSON_PARSER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/values.h"

// Why a read failed. The numbers are part of the interface.
enum class JsonParseError : int32_t {
  kNoError = 0,                  // ""
  kInvalidEscape = 1,            // "Invalid escape sequence."
  kSyntaxError = 2,              // "Syntax error."
  kUnexpectedToken = 3,          // "Unexpected token."
  kTrailingComma = 4,            // "Trailing comma not allowed."
  kTooMuchNesting = 5,           // "Too much nesting."
  kUnexpectedDataAfterRoot = 6,  // "Unexpected data after root element."
  kUnsupportedEncoding = 7,      // "Unsupported encoding. JSON must be UTF-8."
  kUnquotedDictionaryKey = 8,    // "Dictionary keys must be quoted."
  kInputTooLarge = 9,            // "Input string is too large (>2GB)."
  kNumberNotInt32 = 10,          // "Numbers must be signed 32-bit integers."
};

// Reads JSON text into a GenericValue. Beyond plain JSON: comments are
// allowed, strings take \v and \x escapes and raw control characters. Only
// signed 32-bit integers are numbers, and at most 199 dictionaries and lists
// may nest.
class JsonReader {
 public:
  // The root value, or null on failure. On failure each given out parameter
  // receives the error code, the message ("Line: <l>, column: <c>, <text>"
  // when a position is known), the line and the column; on success none is
  // written.
  static std::unique_ptr<GenericValue> Read(
      std::string_view json, JsonParseError* error_code = nullptr,
      std::string* error_message = nullptr, int* error_line = nullptr,
      int* error_column = nullptr);
};

#endif  // BASE_JSON_JSON_PARSER_H_
