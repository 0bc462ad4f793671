/*
 * Returns the part before the last dot as a view into the caller's text, without copying.
 */
#include "model/framework_name.h"

std::string_view FrameworkNameFromFile(std::string_view text) {
  if (text.find_first_of("/\\") != std::string_view::npos) return {};
  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || text.substr(dot + 1) != "framework")
    return {};
  return text.substr(0, dot);
}
