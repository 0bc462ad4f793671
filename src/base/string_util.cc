/*
 * Byte-level string helpers: replacing, trimming and splitting, printf-style formatting, strict
 * integer parsing and UTF-8 coding. The editing functions write into a caller's string that their
 * inputs may view, so Overlaps decides when an argument must be copied first and AssignView moves
 * a view of the output into place. The formatting functions all end in AppendFormatV, both integer
 * parsers in ParseInt32Base, and SplitOnChar builds on SplitOnCharViews and TrimAnyOf. Nothing is
 * kept between calls.
 */
#include "base/string_util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Formatting gives up rather than build a result this large.
constexpr size_t kMaxFormatSize = 32 * 1024 * 1024;

// Whether `view` points into the characters of `str`.
bool Overlaps(std::string_view view, const std::string& str) {
  // std::less orders pointers into unrelated objects consistently, which the built-in < does not
  // promise.
  std::less<const char*> less;
  const char* begin = str.data();
  const char* end = begin + str.size();
  return !view.empty() && !less(view.data(), begin) && less(view.data(), end);
}

// *output = view, also when the view points into *output itself.
void AssignView(std::string_view view, std::string* output) {
  if (Overlaps(view, *output)) {
    // The offset is taken before the string changes, and the tail is cut first so that the offset
    // still holds for the second erase. For "middle" inside "--middle--", erase(8) leaves
    // "--middle" and erase(0, 2) leaves "middle".
    size_t offset = static_cast<size_t>(view.data() - output->data());
    output->erase(offset + view.size());
    output->erase(0, offset);
  } else {
    output->assign(view.data(), view.size());
  }
}

// A 256-entry membership table for a set of bytes.
class ByteSet {
 public:
  explicit ByteSet(std::string_view chars) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could give a negative index.
    for (char c : chars) member_[static_cast<unsigned char>(c)] = true;
  }
  bool Has(char c) const { return member_[static_cast<unsigned char>(c)]; }

 private:
  bool member_[256] = {};
};

// The whitespace set of the C library's isspace in the "C" locale, without
// depending on the current locale.
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Shared body of the two strict integer parsers.
bool ParseInt32Base(std::string_view text, bool hex, int32_t* value) {
  *value = 0;
  if (text.empty()) return false;
  bool valid = true;
  size_t i = 0;
  // Leading whitespace makes the parse fail but does not stop it: " 5" stores 5 and returns false.
  while (i < text.size() && IsCSpace(text[i])) {
    valid = false;
    ++i;
  }
  if (i == text.size()) return false;
  bool negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
  } else if (text[i] == '+') {
    ++i;
  }
  if (i == text.size()) return false;
  // The prefix is skipped only when something follows it. For a bare "0x" the 0 is read as a digit
  // and the x then ends the parse, giving 0 and false.
  if (hex && text.size() - i >= 3 && text[i] == '0' &&
      (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
  }

  const int32_t base = hex ? 16 : 10;
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Negative numbers are built downwards from zero, because the magnitude of the lowest int32_t
  // has no positive int32_t counterpart.
  int32_t result = 0;
  for (; i < text.size(); ++i) {
    int digit = hex ? HexDigitValue(text[i])
                    : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) {
      *value = result;
      return false;
    }
    // Tested before the multiplication, as signed overflow is undefined behaviour.
    bool overflow;
    if (hex) {
      // A positive result of at most 0x7ffffff can take any further digit, up to 0x7fffffff, so
      // the digit does not matter. On the negative side -0x8000000 can take only a 0.
      overflow =
          negative ? (result < kMin / 16 || (result == kMin / 16 && digit != 0))
                   : result >= kMax / 16 + 1;
    } else {
      // At 214748364 one more digit may be at most 7; at -214748364 it may be at most 8.
      overflow = negative ? (result < kMin / 10 ||
                             (result == kMin / 10 && digit > -(kMin % 10)))
                          : (result > kMax / 10 ||
                             (result == kMax / 10 && digit > kMax % 10));
    }
    if (overflow) {
      *value = negative ? kMin : kMax;
      return false;
    }
    result = negative ? result * base - digit : result * base + digit;
  }
  *value = result;
  return valid;
}

}  // namespace

// Picks a method by replacement length: one byte is overwritten in place, an empty one compacts
// the string, and a longer one either rebuilds the string or widens it within its capacity.
void ReplaceAnyOf(std::string_view input, std::string_view chars,
                  std::string_view replacement, std::string* output) {
  // The set and the replacement are read while the output changes.
  ByteSet set(chars);
  std::string replacement_copy;
  if (Overlaps(replacement, *output)) {
    replacement_copy.assign(replacement);
    replacement = replacement_copy;
  }
  AssignView(input, output);
  std::string& s = *output;

  if (replacement.size() == 1) {
    for (char& c : s) {
      if (set.Has(c)) c = replacement[0];
    }
    return;
  }
  if (replacement.empty()) {
    // kept never runs ahead of the byte being read, so no unread byte is overwritten.
    size_t kept = 0;
    for (char c : s) {
      if (!set.Has(c)) s[kept++] = c;
    }
    s.resize(kept);
    return;
  }

  size_t matches = 0;
  for (char c : s) matches += set.Has(c);
  if (matches == 0) return;
  size_t old_size = s.size();
  size_t new_size = old_size + matches * (replacement.size() - 1);
  // Growth past the capacity needs new storage anyway, so the result is built there in one pass.
  if (new_size > s.capacity()) {
    std::string rebuilt;
    rebuilt.reserve(new_size);
    for (char c : s) {
      if (set.Has(c)) {
        rebuilt.append(replacement);
      } else {
        rebuilt.push_back(c);
      }
    }
    s.swap(rebuilt);
    return;
  }
  // Fits: widen in place, moving bytes from the back.
  s.resize(new_size);
  // Going from the back keeps dst at or above src, so unread bytes survive. With "a-b-c" and
  // "<->", size 5 becomes 9: c lands at 8, the arrow at 5 to 7, b at 4, the arrow at 1 to 3, and a
  // stays at 0.
  size_t src = old_size;
  size_t dst = new_size;
  while (src > 0) {
    char c = s[--src];
    if (set.Has(c)) {
      dst -= replacement.size();
      memcpy(&s[dst], replacement.data(), replacement.size());
    } else {
      s[--dst] = c;
    }
  }
}

TrimmedEnds TrimAnyOf(std::string_view input, std::string_view chars,
                      std::string* output) {
  ByteSet set(chars);
  size_t begin = 0;
  while (begin < input.size() && set.Has(input[begin])) ++begin;
  // Nothing is left to keep. Input made up wholly of trimmed bytes counts as trimmed at both ends,
  // empty input at neither.
  if (begin == input.size()) {
    output->clear();
    return input.empty() ? kTrimmedNone : kTrimmedBoth;
  }
  // The loop below needs no lower bound, because input[begin] is known to be outside the set and
  // stops it.
  size_t end = input.size();
  while (set.Has(input[end - 1])) --end;
  AssignView(input.substr(begin, end - begin), output);
  return static_cast<TrimmedEnds>((begin > 0 ? kTrimmedFront : 0) |
                                  (end < input.size() ? kTrimmedBack : 0));
}

void ReplaceAllSubstrings(std::string* str, std::string_view find,
                          std::string_view replacement) {
  if (find.empty()) return;
  std::string& s = *str;
  std::string find_copy;
  std::string replacement_copy;
  // Both arguments may view the string being edited, so such views are copied before any byte
  // moves.
  if (Overlaps(find, s)) {
    find_copy.assign(find);
    find = find_copy;
  }
  if (Overlaps(replacement, s)) {
    replacement_copy.assign(replacement);
    replacement = replacement_copy;
  }
  size_t pos = s.find(find);
  if (pos == std::string::npos) return;

  if (replacement.size() == find.size()) {
    while (pos != std::string::npos) {
      memcpy(&s[pos], replacement.data(), replacement.size());
      // Searching resumes after the inserted bytes, so a replacement cannot create a new match.
      pos = s.find(find, pos + find.size());
    }
    return;
  }
  if (replacement.size() < find.size()) {
    // Writing never overtakes reading, so the search sees the original text.
    size_t read = 0;
    // Text before each match is shifted down to write, then read jumps past the match. Removing
    // "bc" from "abcabc" copies the a at 3 to 1 and ends with write at 2, giving "aa".
    size_t write = 0;
    while (pos != std::string::npos) {
      // Source and destination can overlap here, which memmove allows and memcpy does not.
      memmove(&s[write], s.data() + read, pos - read);
      write += pos - read;
      if (!replacement.empty()) {
        memcpy(&s[write], replacement.data(), replacement.size());
      }
      write += replacement.size();
      read = pos + find.size();
      pos = s.find(find, read);
    }
    memmove(&s[write], s.data() + read, s.size() - read);
    write += s.size() - read;
    s.resize(write);
    return;
  }

  // Counting first allows a single allocation of the exact size: "aa" with a replaced by "aa" has
  // 2 matches and needs 2 + 2 * 1 = 4 bytes.
  size_t matches = 0;
  for (size_t p = pos; p != std::string::npos;
       p = s.find(find, p + find.size()))
    ++matches;
  std::string rebuilt;
  rebuilt.reserve(s.size() + matches * (replacement.size() - find.size()));
  size_t read = 0;
  while (pos != std::string::npos) {
    rebuilt.append(s, read, pos - read);
    rebuilt.append(replacement);
    read = pos + find.size();
    pos = s.find(find, read);
  }
  rebuilt.append(s, read, std::string::npos);
  s.swap(rebuilt);
}

std::string FormatString(const char* format, ...) {
  std::string result;
  va_list args;
  va_start(args, format);
  AppendFormatV(&result, format, args);
  va_end(args);
  return result;
}

void AppendFormatV(std::string* output, const char* format, va_list args) {
  int saved_errno = errno;
  // Cleared so that a nonzero value after vsnprintf can be told apart from one the caller already
  // had.
  errno = 0;

  char stack_buffer[1024];
  va_list copy;
  // vsnprintf uses up the list it is given, so each attempt works on a fresh copy and args stays
  // with the caller to end.
  va_copy(copy, args);
  int length = vsnprintf(stack_buffer, sizeof(stack_buffer), format, copy);
  va_end(copy);

  // The comparison is strict because the terminating NUL needs a byte too: 1023 characters fit,
  // 1024 go to the heap.
  if (length >= 0 && static_cast<size_t>(length) < sizeof(stack_buffer)) {
    output->append(stack_buffer, static_cast<size_t>(length));
  } else {
    size_t size = sizeof(stack_buffer);
    while (true) {
      if (length < 0) {
        // A C library that cannot say how long the result is: grow blindly,
        // unless it failed for a reason other than size.
        if (errno != 0 && errno != EOVERFLOW) break;
        size *= 2;
      } else {
        size = static_cast<size_t>(length) + 1;
      }
      // Checked before allocating. The size includes the NUL, so the longest text accepted is one
      // byte short of the limit.
      if (size > kMaxFormatSize) break;
      std::unique_ptr<char[]> heap_buffer(new char[size]());
      va_copy(copy, args);
      length = vsnprintf(heap_buffer.get(), size, format, copy);
      va_end(copy);
      if (length >= 0 && static_cast<size_t>(length) < size) {
        output->append(heap_buffer.get(), static_cast<size_t>(length));
        break;
      }
    }
  }

  // Puts the caller's errno back unless formatting left an error of its own.
  if (errno == 0) errno = saved_errno;
}

void AppendFormat(std::string* output, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(output, format, args);
  va_end(args);
}

bool ReadUtf8CodePoint(const char* bytes, int32_t length, int32_t* index,
                       uint32_t* code_point) {
  constexpr uint32_t kInvalid = 0xFFFFFFFF;
  int32_t i = *index;
  // An index outside the text is left unchanged.
  if (i < 0 || i >= length) {
    *code_point = kInvalid;
    return false;
  }
  uint8_t lead = static_cast<uint8_t>(bytes[i++]);
  if (lead < 0x80) {
    *code_point = lead;
    *index = i - 1;
    return true;
  }

  // The first continuation byte's range depends on the lead byte; this is
  // what rules out overlong forms, surrogates and values past U+10FFFF.
  int trail = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  uint32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }

  // A stray continuation byte or a lead that cannot start a sequence leaves trail at 0, so just
  // that one byte is consumed.
  bool well_formed = trail > 0;
  for (int k = 0; k < trail; ++k) {
    if (i >= length) {
      well_formed = false;
      break;
    }
    uint8_t byte = static_cast<uint8_t>(bytes[i]);
    // The offending byte is not consumed, so a caller that steps the index by one decodes it
    // afresh as a possible lead.
    if (byte < low || byte > high) {
      well_formed = false;
      break;
    }
    // Each continuation byte adds six bits: for E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (byte & 0x3F);
    ++i;
    // The narrowed range applies to the first continuation byte alone.
    low = 0x80;
    high = 0xBF;
  }

  *index = i - 1;
  *code_point = well_formed ? value : kInvalid;
  return well_formed;
}

void AppendUtf8CodePoint(uint32_t code_point, std::string* output) {
  if (code_point <= 0x7F) {
    output->push_back(static_cast<char>(code_point));
  } else if (code_point <= 0x7FF) {
    // The lead byte carries the top bits and its marker tells the length; 0xE9 becomes C3 A9.
    output->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    output->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point <= 0xFFFF) {
    output->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    output->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    output->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    output->push_back(static_cast<char>(0xF0 | ((code_point >> 18) & 0x07)));
    output->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    output->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    output->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

bool ParseInt32(std::string_view text, int32_t* value) {
  return ParseInt32Base(text, /*hex=*/false, value);
}

bool ParseHexInt32(std::string_view text, int32_t* value) {
  return ParseInt32Base(text, /*hex=*/true, value);
}

std::vector<std::string> SplitOnChar(std::string_view text, char separator,
                                     SplitWhitespace whitespace,
                                     SplitEmpty empty) {
  std::vector<std::string> pieces;
  for (std::string_view raw : SplitOnCharViews(text, separator)) {
    std::string piece;
    if (whitespace == SplitWhitespace::kTrim) {
      TrimAnyOf(raw, AsciiWhitespace, &piece);
    } else {
      piece.assign(raw);
    }
    // Tested after trimming, so a piece of nothing but whitespace is dropped under kTrim and stays
    // under kKeep.
    if (empty == SplitEmpty::kDrop && piece.empty()) continue;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<std::string_view> SplitOnCharViews(std::string_view text,
                                               char separator) {
  std::vector<std::string_view> pieces;
  // Without this the loop would return one empty piece for an empty text.
  if (text.empty()) return pieces;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    // After a trailing separator start equals the size; the next search finds nothing and the last
    // piece is empty, so "a," gives "a" and "".
    start = end + 1;
  }
}
