/*
 * Turns a wildcard pattern into a list of pieces once, then tests whole texts against that list.
 * The constructor parses and notes whether a cheap suffix test will do; Matches picks that test or
 * the recursive matcher. A pattern list is filled from a build-language value and asks its
 * patterns in order until one matches.
 */
#include "lang/pattern.h"

#include "lang/err.h"
#include "lang/value.h"

WildcardPattern::WildcardPattern() = default;

WildcardPattern::WildcardPattern(std::string_view text) {
  // Characters join the current literal until a '*' or "\b" ends it.
  bool in_literal = false;
  auto append_literal = [&](char c) {
    if (!in_literal) {
      subranges_.emplace_back(Subrange::LITERAL);
      in_literal = true;
    }
    subranges_.back().literal.push_back(c);
  };

  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) {
        append_literal('\\');
      } else if (text[i + 1] == 'b') {
        subranges_.emplace_back(Subrange::PATH_BOUNDARY);
        in_literal = false;
        i++;
      } else {
        append_literal(text[i + 1]);
        i++;
      }
    } else if (c == '*') {
      // Adjacent stars collapse into one piece: "**" matches what "*" does, and a second piece
      // would only add retries.
      if (subranges_.empty() || subranges_.back().kind != Subrange::ANYTHING)
        subranges_.emplace_back(Subrange::ANYTHING);
      in_literal = false;
    } else {
      append_literal(c);
    }
  }

  // The literal cannot be empty, since append_literal creates one only when it has a character to
  // put in it. "*.cc" therefore reduces to ends_with(".cc").
  is_suffix_ = subranges_.size() == 2 &&
               subranges_[0].kind == Subrange::ANYTHING &&
               subranges_[1].kind == Subrange::LITERAL;
}

bool WildcardPattern::Matches(std::string_view text) const {
  if (subranges_.empty()) return text.empty();
  if (is_suffix_) return text.ends_with(subranges_[1].literal);
  return MatchFrom(text, 0, 0, true);
}

bool WildcardPattern::MatchFrom(std::string_view text, size_t offset,
                                size_t subrange_index,
                                bool allow_implicit_boundary) const {
  while (subrange_index < subranges_.size() &&
         subranges_[subrange_index].kind == Subrange::LITERAL) {
    const std::string& literal = subranges_[subrange_index].literal;
    // offset never goes past the end of the text, so the subtraction cannot wrap.
    if (text.size() - offset < literal.size() ||
        text.compare(offset, literal.size(), literal) != 0) {
      return false;
    }
    offset += literal.size();
    allow_implicit_boundary = true;
    subrange_index++;
  }
  if (subrange_index == subranges_.size()) return offset == text.size();

  if (subranges_[subrange_index].kind == Subrange::ANYTHING) {
    if (subrange_index + 1 == subranges_.size()) return true;
    // The end of the text is never tried, so a boundary right after a '*'
    // needs a real '/'.
    for (size_t p = offset; p < text.size(); p++) {
      if (MatchFrom(text, p, subrange_index + 1, true)) return true;
    }
    return false;
  }

  // A path boundary.
  if (allow_implicit_boundary && (offset == 0 || offset == text.size()) &&
      MatchFrom(text, offset, subrange_index + 1, false)) {
    return true;
  }
  // An implied boundary consumes nothing, so the call above passes false to stop a second one at
  // the same spot: "\b\b" matches "/" by the implied start and then the slash, but does not match
  // an empty text.
  if (offset < text.size() && text[offset] == '/')
    return MatchFrom(text, offset + 1, subrange_index + 1, true);
  return false;
}

void WildcardPatternList::FillFromValue(const Value& value, Err* err) {
  // Cleared before the type check, so a value that is not a list leaves no patterns behind.
  patterns_.clear();
  if (value.type() != ValueType::kList) {
    *err = Err(value, "This value must be a list.");
    return;
  }
  for (const Value& element : value.list_value()) {
    if (!element.CheckType(ValueType::kString, err)) return;
    patterns_.emplace_back(element.string_value());
  }
}

bool WildcardPatternList::AnyMatches(const Value& value) const {
  if (value.type() != ValueType::kString) return false;
  for (const WildcardPattern& pattern : patterns_) {
    if (pattern.Matches(value.string_value())) return true;
  }
  return false;
}
