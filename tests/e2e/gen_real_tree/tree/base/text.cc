/*
 * Trims, splits and repeats text without keeping any state. Trim returns a view into the caller's
 * characters, which must outlive it, while the other two produce owned strings.
 */
#include "base/text.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

}  // namespace

std::string_view Trim(std::string_view text) {
  size_t begin = text.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) return std::string_view();
  size_t end = text.find_last_not_of(kBlanks);
  // For " ab " begin is 1 and end is 2, so the length is 2.
  return text.substr(begin, end - begin + 1);
}

bool SplitKeyValue(std::string_view line, std::string* key,
                   std::string* value) {
  size_t equals = line.find('=');
  // The outputs stay untouched on failure.
  if (equals == std::string_view::npos) return false;
  *key = std::string(Trim(line.substr(0, equals)));
  *value = std::string(Trim(line.substr(equals + 1)));
  return true;
}

std::string Repeat(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}
