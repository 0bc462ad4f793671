/*
 * Frames the text with the same border on both sides, one space between.
 */
#include "app/sparkle.h"

#include "base/text.h"

std::string Sparkle(const std::string& text) {
  std::string border = Repeat(SPARKLE_PATTERN, SPARKLE_WIDTH);
  return border + " " + text + " " + border;
}
