#ifndef STRINGS_SHOUT_H_
#define STRINGS_SHOUT_H_

#include <string>

// `text` in upper case, followed by "!".
std::string Shout(const std::string& text);

#endif  // STRINGS_SHOUT_H_
