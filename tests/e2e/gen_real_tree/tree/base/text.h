#ifndef BASE_TEXT_H_
#define BASE_TEXT_H_

#include <string>
#include <string_view>

// The text without blanks, tabs and line ends at either end.
std::string_view Trim(std::string_view text);

// Splits "key=value" at the first '='; false when there is none.
bool SplitKeyValue(std::string_view line, std::string* key, std::string* value);

// The text written count times.
std::string Repeat(std::string_view text, int count);

#endif  // BASE_TEXT_H_
