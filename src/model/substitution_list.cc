/*
 * Turns a list value into one parsed pattern per element, then merges the placeholders of all
 * patterns into one sorted set without repeats.
 */
#include "model/substitution_list.h"

#include "lang/err.h"
#include "lang/value.h"

SubstitutionList::SubstitutionList() = default;
SubstitutionList::SubstitutionList(const SubstitutionList& other) = default;
SubstitutionList::SubstitutionList(SubstitutionList&& other) noexcept = default;
SubstitutionList& SubstitutionList::operator=(const SubstitutionList& other) =
    default;
SubstitutionList& SubstitutionList::operator=(
    SubstitutionList&& other) noexcept = default;
SubstitutionList::~SubstitutionList() = default;

bool SubstitutionList::Parse(const Value& value, Err* err) {
  list_.clear();
  required_types_.clear();
  if (!value.CheckType(ValueType::kList, err)) return false;

  const std::vector<Value>& elements = value.list_value();
  // One slot per element is made up front, so a failure at the second of three strings still
  // leaves three slots, the last two without ranges.
  list_.resize(elements.size());
  for (size_t i = 0; i < elements.size(); i++) {
    const Value& element = elements[i];
    if (!element.CheckType(ValueType::kString, err)) return false;
    if (!list_[i].Parse(element.string_value(), element.origin(), err))
      return false;
  }

  // Reached only when every element parsed; after a failure required_types_ stays empty. Literal
  // pieces are not placeholders and are left out.
  for (const SubstitutionPattern& pattern : list_) {
    for (const SubstitutionRange& range : pattern.ranges()) {
      if (range.type != &SubstitutionLiteral)
        InsertSubstitutionType(&required_types_, range.type);
    }
  }
  return true;
}
