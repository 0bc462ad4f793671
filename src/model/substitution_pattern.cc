/*
 * Splits a string into literal text and known placeholders, and can join the pieces back together.
 * Parse() scans from left to right for "{{", looks up the name there in the shared type tables,
 * and gathers the distinct placeholders once the whole string has been accepted. ToText() relies
 * on literals keeping their exact text and placeholders their full name, braces included.
 */
#include "model/substitution_pattern.h"

#include <cstring>

#include "lang/err.h"

namespace {

// The placeholder whose name is written at `pos` of `str`, or null.
const SubstitutionType* FindTypeAt(std::string_view str, size_t pos) {
  std::string_view rest = str.substr(pos);
  for (SubstitutionTypeList list : AllSubstitutionTypeLists) {
    for (const SubstitutionType* type : list) {
      // Names include the closing braces, so "{{source}}" does not match the start of
      // "{{source_dir}}" and the order of the tables does not matter.
      if (rest.starts_with(type->name)) return type;
    }
  }
  return nullptr;
}

}  // namespace

SubstitutionPattern::SubstitutionPattern() = default;
SubstitutionPattern::SubstitutionPattern(const SubstitutionPattern& other) =
    default;
SubstitutionPattern::SubstitutionPattern(SubstitutionPattern&& other) noexcept =
    default;
SubstitutionPattern& SubstitutionPattern::operator=(
    const SubstitutionPattern& other) = default;
SubstitutionPattern& SubstitutionPattern::operator=(
    SubstitutionPattern&& other) noexcept = default;
SubstitutionPattern::~SubstitutionPattern() = default;

bool SubstitutionPattern::Parse(std::string_view str, const ParseNode* origin,
                                Err* err) {
  ranges_.clear();
  required_types_.clear();

  size_t cur = 0;
  while (true) {
    size_t next = str.find("{{", cur);
    if (next == std::string_view::npos) break;
    // Skips the empty literal that would otherwise come before a placeholder at the start or right
    // after another one.
    if (next > cur) {
      ranges_.push_back(SubstitutionRange{
          &SubstitutionLiteral, std::string(str.substr(cur, next - cur))});
    }
    const SubstitutionType* type = FindTypeAt(str, next);
    if (!type) {
      *err = Err(origin, "Unknown substitution pattern",
                 "Found a {{ at offset " + std::to_string(next) +
                     " and did not find a known substitution following it.");
      // Drops the pieces found before the bad one. The placeholder set is still empty here, as it
      // is filled only after the loop.
      ranges_.clear();
      return false;
    }
    ranges_.push_back(SubstitutionRange{type, std::string()});
    // For "a{{source}}b", next is 1 and the name has 10 characters, so the scan goes on at 11, the
    // "b".
    cur = next + std::strlen(type->name);
  }
  if (cur < str.size()) {
    ranges_.push_back(
        SubstitutionRange{&SubstitutionLiteral, std::string(str.substr(cur))});
  }

  origin_ = origin;
  for (const SubstitutionRange& range : ranges_) {
    if (range.type != &SubstitutionLiteral)
      InsertSubstitutionType(&required_types_, range.type);
  }
  return true;
}

std::string SubstitutionPattern::ToText() const {
  std::string result;
  for (const SubstitutionRange& range : ranges_) {
    if (range.type == &SubstitutionLiteral) {
      result.append(range.literal);
    } else {
      result.append(range.type->name);
    }
  }
  return result;
}
