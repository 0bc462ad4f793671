#ifndef APP_SPARKLE_H_
#define APP_SPARKLE_H_

#include <string>

// The text between two borders of sparkles.
std::string Sparkle(const std::string& text);

#endif  // APP_SPARKLE_H_
