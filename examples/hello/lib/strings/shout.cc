/*
 * Upper-cases text byte by byte and appends an exclamation mark.
 */
#include "strings/shout.h"

#include <cctype>

std::string Shout(const std::string& text) {
  std::string result;
  // std::toupper is undefined for negative values other than EOF, hence the unsigned char cast.
  for (char c : text)
    result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result + "!";
}
