#ifndef BASE_STRING_UTIL_H_
#define BASE_STRING_UTIL_H_

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The six ASCII whitespace bytes: tab, newline, vertical tab, form feed,
// carriage return and space.
inline constexpr std::string_view AsciiWhitespace = "\t\n\v\f\r ";

// Which ends TrimAnyOf removed something from (a bit set).
enum TrimmedEnds : uint8_t {
  kTrimmedNone = 0,
  kTrimmedFront = 1,
  kTrimmedBack = 2,
  kTrimmedBoth = 3,
};

// Whether SplitOnChar trims AsciiWhitespace from each piece.
enum class SplitWhitespace { kKeep = 0, kTrim = 1 };

// Whether SplitOnChar returns pieces that are empty (after trimming).
enum class SplitEmpty { kKeep = 0, kDrop = 1 };

// Output becomes the input with every byte found in `chars` replaced by the
// whole replacement (an empty one removes the byte). Input may view output.
void ReplaceAnyOf(std::string_view input, std::string_view chars,
                  std::string_view replacement, std::string* output);

// Output becomes the input without leading and trailing bytes of `chars`.
// Input may view output.
TrimmedEnds TrimAnyOf(std::string_view input, std::string_view chars,
                      std::string* output);

// Replaces every non-overlapping occurrence of `find`, left to right; the
// inserted text is never searched. An empty `find` changes nothing.
void ReplaceAllSubstrings(std::string* str, std::string_view find,
                          std::string_view replacement);

// printf-style formatting into a new string; empty when formatting fails or
// needs more than 32 MiB.
std::string FormatString(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// Appends printf-style output; appends nothing when formatting fails.
void AppendFormatV(std::string* output, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
void AppendFormat(std::string* output, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Decodes the UTF-8 sequence at *index of bytes[0, length). Leaves *index on
// the last byte consumed; on an ill-formed sequence stores 0xFFFFFFFF and
// returns false.
bool ReadUtf8CodePoint(const char* bytes, int32_t length, int32_t* index,
                       uint32_t* code_point);

// Appends the code point (at most U+10FFFF, not validated) as UTF-8.
void AppendUtf8CodePoint(uint32_t code_point, std::string* output);

// Strict decimal parse; on failure *value holds 0, the saturated limit or
// what the digits before the bad byte gave.
bool ParseInt32(std::string_view text, int32_t* value);

// Strict hexadecimal parse with an optional sign and "0x"/"0X" prefix.
bool ParseHexInt32(std::string_view text, int32_t* value);

// The pieces between separators; an empty text gives no pieces.
std::vector<std::string> SplitOnChar(std::string_view text, char separator,
                                     SplitWhitespace whitespace,
                                     SplitEmpty empty);

// Every piece between separators, empty ones included, as views into text;
// an empty text gives no pieces.
std::vector<std::string_view> SplitOnCharViews(std::string_view text,
                                               char separator);

#endif  // BASE_STRING_UTIL_H_
