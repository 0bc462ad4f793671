/*
 * Keeps the patterns that decide which labels may see an item, and a flag that answers at once
 * when one of them matches everything. Set() fills the list from a scope's variable, and
 * NoteMatchesAll() then works out the flag. The two must agree, so code that changes the patterns
 * has to update the flag as well.
 */
#include "model/visibility.h"

#include "base/logging.h"
#include "lang/err.h"
#include "lang/scope.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/item.h"
#include "model/settings.h"

Visibility::Visibility() = default;

Visibility::~Visibility() = default;

void Visibility::SetPublic() {
  patterns_.clear();
  patterns_.emplace_back(LabelPatternType::RecursiveDirectory, SourceDir(),
                         std::string_view(), Label());
  matches_all_ = true;
}

// static
bool Visibility::Set(Item* item, Scope* scope, Err* err) {
  Visibility& visibility = item->visibility();
  const Value* value = scope->LookupValue("visibility", true);
  if (!value) {
    visibility.SetPublic();
    return true;
  }
  // Both are reset before anything can fail; otherwise a public item given a bad list would go on
  // answering that everything may see it.
  visibility.patterns_.clear();
  visibility.matches_all_ = false;
  if (!value->CheckType(ValueType::kList, err)) {
    CHECK(err->has_error());
    return false;
  }

  const SourceDir& current_dir = scope->GetSourceDir();
  const std::string& source_root =
      scope->settings()->build_settings()->root_path();
  for (const Value& element : value->list_value()) {
    // Appended before the error test, so the bad element's pattern stays as the last entry after a
    // failure.
    visibility.patterns_.push_back(
        LabelPattern::GetPattern(current_dir, source_root, element, err));
    if (err->has_error()) return false;
  }
  visibility.NoteMatchesAll();
  return true;
}

void Visibility::NoteMatchesAll() {
  // A recursive pattern from the null directory (a lone "*") in no
  // particular toolchain is a prefix of every directory.
  matches_all_ = false;
  for (const LabelPattern& pattern : patterns_) {
    if (pattern.type() == LabelPatternType::RecursiveDirectory &&
        pattern.dir().is_null() && pattern.toolchain().is_null())
      matches_all_ = true;
  }
}

bool Visibility::MatchesSome(const Label& label) const {
  for (const LabelPattern& pattern : patterns_) {
    if (pattern.Matches(label)) return true;
  }
  return false;
}

std::string Visibility::Describe(int indent) const {
  if (patterns_.empty()) return "[] (no visibility)\n";
  // A negative indent counts as zero, since converting it to size_t would ask for an enormous
  // string.
  std::string prefix(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
  std::string result = prefix + "[\n";
  for (const LabelPattern& pattern : patterns_)
    result += prefix + "  " + pattern.Describe() + "\n";
  result += prefix + "]\n";
  return result;
}

GenericValue Visibility::AsValue() const {
  GenericValue result(GenericValueType::kList);
  for (const LabelPattern& pattern : patterns_)
    result.AppendStringItem(pattern.Describe());
  return result;
}
