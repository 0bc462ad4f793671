#include "base/json/string_escape.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "base/logging.h"
#include "base/string_util.h"

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Appends the escape of a code point that needs one; false when it is
// written as itself.
bool AppendEscape(uint32_t code_point, std::string* out) {
  switch (code_point) {
    case '\b':
      out->append("\\b");
      return true;
    case '\t':
      out->append("\\t");
      return true;
    case '\n':
      out->append("\\n");
      return true;
    case '\f':
      out->append("\\f");
      return true;
    case '\r':
      out->append("\\r");
      return true;
    case '"':
      out->append("\\\"");
      return true;
    case '\\':
      out->append("\\\\");
      return true;
    // '<' is escaped so that the text cannot close an HTML script element;
    // U+2028 and U+2029 end lines in JavaScript.
    case '<':
      out->append("\\u003C");
      return true;
    case 0x2028:
      out->append("\\u2028");
      return true;
    case 0x2029:
      out->append("\\u2029");
      return true;
    default:
      if (code_point < 0x20) {
        AppendFormat(out, "\\u%04X", static_cast<unsigned>(code_point));
        return true;
      }
      return false;
  }
}

// Whether `c` is an ASCII character that the escape leaves as it is.
bool IsPlainAscii(char c) {
  unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\' && c != '<';
}

// Whether any of the eight bytes of `word` is not plain ASCII: each test
// sets the high bit of a byte it matches, and of none when none matches.
bool WordHasSpecialByte(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  auto has_zero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  return ((word & kHigh) | ((word - kOnes * 0x20) & ~word & kHigh) |
          has_zero(word ^ (kOnes * '"')) | has_zero(word ^ (kOnes * '\\')) |
          has_zero(word ^ (kOnes * '<'))) != 0;
}

}  // namespace

bool IsValidJsonCharacter(uint32_t code_point) {
  return code_point < 0xD800 || (code_point >= 0xE000 && code_point < 0xFDD0) ||
         (code_point >= 0xFDF0 && code_point <= 0x10FFFF &&
          (code_point & 0xFFFE) != 0xFFFE);
}

void AppendJsonEscaped(std::string_view str, bool put_in_quotes,
                       std::string* out) {
  CHECK_LE(str.length(),
           static_cast<size_t>(std::numeric_limits<int32_t>::max()));
  if (put_in_quotes) out->push_back('"');
  const int32_t length = static_cast<int32_t>(str.length());
  for (int32_t i = 0; i < length; ++i) {
    // Runs of ASCII that stands for itself, most of any text, go in whole.
    int32_t end = i;
    // Eight bytes at a time up to the word holding the first special byte.
    while (length - end >= 8) {
      uint64_t word;
      memcpy(&word, str.data() + end, sizeof(word));
      if (WordHasSpecialByte(word)) break;
      end += 8;
    }
    while (end < length && IsPlainAscii(str[end])) end++;
    if (end > i) {
      out->append(str.data() + i, static_cast<size_t>(end - i));
      if (end == length) break;
      i = end;
    }
    uint32_t code_point;
    if (!ReadUtf8CodePoint(str.data(), length, &i, &code_point) ||
        !IsValidJsonCharacter(code_point)) {
      code_point = kReplacementCharacter;
    }
    if (!AppendEscape(code_point, out)) AppendUtf8CodePoint(code_point, out);
  }
  if (put_in_quotes) out->push_back('"');
}
