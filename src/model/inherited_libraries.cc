#include "model/inherited_libraries.h"

InheritedLibraries::InheritedLibraries() = default;

InheritedLibraries::~InheritedLibraries() = default;

void InheritedLibraries::Append(const Target* target, bool is_public) {
  auto [it, inserted] =
      entries_.emplace(target, Entry{entries_.size(), is_public});
  if (!inserted && is_public) it->second.is_public = true;
}

void InheritedLibraries::AppendInherited(const InheritedLibraries& other,
                                         bool is_public) {
  for (const auto& [target, entry_is_public] : other.GetOrderedWithFlags())
    Append(target, is_public && entry_is_public);
}

std::vector<const Target*> InheritedLibraries::GetOrdered() const {
  std::vector<const Target*> result(entries_.size());
  for (const auto& [target, entry] : entries_) result[entry.index] = target;
  return result;
}

std::vector<std::pair<const Target*, bool>>
InheritedLibraries::GetOrderedWithFlags() const {
  std::vector<std::pair<const Target*, bool>> result(entries_.size());
  for (const auto& [target, entry] : entries_)
    result[entry.index] = {target, entry.is_public};
  return result;
}
