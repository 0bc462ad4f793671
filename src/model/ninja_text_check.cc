/*
 * Screens build-file text for bytes that a Ninja file can't hold. CheckNinjaText tests for them in
 * a fixed order and reports the first kind it finds, and CheckNinjaValue passes it a string value
 * or the strings directly in a list, each with its own origin so that the error lands on that
 * string.
 */
#include "model/ninja_text_check.h"

#include "lang/err.h"
#include "lang/value.h"

bool CheckNinjaText(std::string_view text, NinjaTextUse use,
                    const ParseNode* origin, Err* err) {
  if (text.find_first_of("\n\r") != std::string_view::npos) {
    *err = Err(origin, "A line break can't be written to a Ninja file.",
               "Ninja ends a line at a line feed or a carriage return and has "
               "no escape\nfor either, so this value would break the line it "
               "is written on.");
    return false;
  }
  // Ninja's reader takes a NUL byte for the end of the file.
  if (text.find('\0') != std::string_view::npos) {
    *err = Err(origin, "A NUL byte can't be written to a Ninja file.",
               "Ninja reads a NUL byte as the end of the file.");
    return false;
  }
  // "a|b" passes as a Command and fails as a Path. This test runs last, so a path "a|b\n" is
  // reported for its line break.
  if (use == NinjaTextUse::Path && text.find('|') != std::string_view::npos) {
    *err = Err(origin, "A path can't hold a \"|\".",
               "Ninja reads \"|\" in a build statement as the start of the "
               "implicit inputs\nor outputs and has no escape for it.");
    return false;
  }
  return true;
}

bool CheckNinjaValue(const Value& value, NinjaTextUse use, Err* err) {
  if (value.type() == ValueType::kString)
    return CheckNinjaText(value.string_value(), use, value.origin(), err);
  if (value.type() != ValueType::kList) return true;
  for (const Value& item : value.list_value()) {
    if (item.type() == ValueType::kString &&
        !CheckNinjaText(item.string_value(), use, item.origin(), err))
      return false;
  }
  return true;
}
