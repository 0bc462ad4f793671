#include "model/inherited_libraries.h"

namespace {

// Pointers share their low bits (alignment) and the index probes from the
// low bits, so the address is mixed first.
uint64_t HashOf(const Target* target) {
  uint64_t h = reinterpret_cast<uintptr_t>(target) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

}  // namespace

InheritedLibraries::InheritedLibraries() = default;

InheritedLibraries::~InheritedLibraries() = default;

void InheritedLibraries::Append(const Target* target, bool is_public) {
  const uint64_t hash = HashOf(target);
  HashSlotTable::Slot* slot = index_.Find(hash, [&](uint64_t payload) {
    return ordered_[payload - 1].first == target;
  });
  if (slot->payload == 0) {
    ordered_.emplace_back(target, is_public);
    index_.Insert(slot, hash, ordered_.size());
  } else if (is_public) {
    ordered_[slot->payload - 1].second = true;
  }
}

void InheritedLibraries::AppendInherited(const InheritedLibraries& other,
                                         bool is_public) {
  // By position: appending to itself must not walk past the original end.
  const size_t count = other.ordered_.size();
  for (size_t i = 0; i < count; ++i) {
    const auto& [target, entry_is_public] = other.ordered_[i];
    Append(target, is_public && entry_is_public);
  }
}

std::vector<const Target*> InheritedLibraries::GetOrdered() const {
  std::vector<const Target*> result;
  result.reserve(ordered_.size());
  for (const auto& entry : ordered_) result.push_back(entry.first);
  return result;
}

std::vector<std::pair<const Target*, bool>>
InheritedLibraries::GetOrderedWithFlags() const {
  return ordered_;
}
