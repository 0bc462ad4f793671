#ifndef BASE_JSON_STRING_ESCAPE_H_
#define BASE_JSON_STRING_ESCAPE_H_

#include <cstdint>
#include <string>
#include <string_view>

// Whether JSON text may hold the code point: U+0000 to U+D7FF, U+E000 to
// U+FDCF and U+FDF0 to U+10FFFF, less the code points ending in FFFE or FFFF.
bool IsValidJsonCharacter(uint32_t code_point);

// Appends `str` (UTF-8) escaped as the body of a JSON string, wrapped in
// double quotes when `put_in_quotes` is set. Ill-formed UTF-8 and invalid
// characters become U+FFFD. Aborts when `str` is 2 GiB or longer.
void AppendJsonEscaped(std::string_view str, bool put_in_quotes,
                       std::string* out);

#endif  // BASE_JSON_STRING_ESCAPE_H_
