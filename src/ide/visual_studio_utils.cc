/*
 * Turns names and paths into the forms Visual Studio files need: repeatable GUIDs, parts of paths
 * and escaped text. The functions keep no state. EscapeMsBuild has to see a value before the XML
 * functions do, because the ";" of an entity such as "&amp;" would otherwise become "%3B".
 */
#include "ide/visual_studio_utils.h"

#include <array>
#include <cstdint>

#include "base/md5.h"
#include "base/string_util.h"
#include "ide/xml_element_writer.h"

namespace {

bool IsSlash(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string MakeVisualStudioGuid(std::string_view text, std::string_view seed) {
  std::string input(seed);
  input += text;
  const std::array<uint8_t, kMd5DigestSize> digest = Md5Digest(input);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  // The 16 digest bytes give 32 digits, cut as 8-4-4-4-12.
  return "{" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" +
         hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20) +
         "}";
}

std::string_view ParentPathOf(std::string_view path) {
  if (path.size() < 2) return std::string_view();
  // Starts at the second-to-last character, so a separator at the end does not count: "/src/a/"
  // gives "/src".
  for (size_t i = path.size() - 1; i-- > 0;) {
    if (IsSlash(path[i])) return path.substr(0, i);
  }
  return std::string_view();
}

std::string LastPathComponent(std::string_view path) {
  std::string dir(path);
  if (dir.empty() || !IsSlash(dir.back())) dir += '/';
  size_t last = dir.size() - 1;
  // For a lone separator `last` is 0, and `last - 1` would wrap around.
  size_t slash = last == 0 ? std::string::npos : dir.rfind('/', last - 1);
  if (slash == std::string::npos) return dir.substr(0, last);
  return dir.substr(slash + 1, last - slash - 1);
}

std::string EscapeXmlAttribute(std::string_view text) {
  return EscapeXmlAttributeValue(text);
}

std::string EscapeXmlDefine(std::string_view text) {
  std::string escaped = EscapeXmlAttribute(text);
  ReplaceAnyOf(escaped, "\t", "&#9;", &escaped);
  ReplaceAnyOf(escaped, "\n", "&#10;", &escaped);
  return escaped;
}

std::string EscapeMsBuild(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // A single pass over the input, so the "%" of an escape just written is not escaped again.
  for (char c : text) {
    switch (c) {
      case '%':
        escaped += "%25";
        break;
      case '$':
        escaped += "%24";
        break;
      case '@':
        escaped += "%40";
        break;
      case ';':
        escaped += "%3B";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}
