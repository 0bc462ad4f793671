#include "model/inherited_libraries.h"

#include <algorithm>

#include "model/target.h"

namespace {

// Targets are at least pointer-aligned, so the lowest bit of an entry is
// free to carry its public flag.
constexpr uintptr_t kPublicBit = 1;
static_assert(alignof(Target) > kPublicBit);

uintptr_t MakeEntry(const Target* target, bool is_public) {
  return reinterpret_cast<uintptr_t>(target) | (is_public ? kPublicBit : 0);
}

const Target* EntryTarget(uintptr_t entry) {
  return reinterpret_cast<const Target*>(entry & ~kPublicBit);
}

// Pointers share their low bits (alignment) and the index probes from the
// low bits, so the address is mixed first.
size_t HashOf(const Target* target) {
  uint64_t h = reinterpret_cast<uintptr_t>(target) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

}  // namespace

InheritedLibraries::InheritedLibraries() = default;

InheritedLibraries::~InheritedLibraries() = default;

void InheritedLibraries::Append(const Target* target, bool is_public) {
  // Keeps the index at most three quarters full.
  if ((entries_.size() + 1) * 4 > slots_.size() * 3)
    Rehash(std::max<size_t>(16, slots_.size() * 2));
  uint32_t* slot = FindSlot(target);
  if (*slot == 0) {
    entries_.push_back(MakeEntry(target, is_public));
    *slot = static_cast<uint32_t>(entries_.size());
  } else if (is_public) {
    entries_[*slot - 1] |= kPublicBit;
  }
}

void InheritedLibraries::AppendInherited(const InheritedLibraries& other,
                                         bool is_public) {
  // By position: appending to itself must not walk past the original end.
  const size_t count = other.entries_.size();
  // The merged set holds at least the larger of the two, and often not much
  // more: sets merged into one another overlap heavily.
  Reserve(std::max(entries_.size(), count));
  for (size_t i = 0; i < count; ++i) {
    uintptr_t entry = other.entries_[i];
    Append(EntryTarget(entry), is_public && (entry & kPublicBit));
  }
}

std::vector<const Target*> InheritedLibraries::GetOrdered() const {
  std::vector<const Target*> result;
  result.reserve(entries_.size());
  for (uintptr_t entry : entries_) result.push_back(EntryTarget(entry));
  return result;
}

std::vector<std::pair<const Target*, bool>>
InheritedLibraries::GetOrderedWithFlags() const {
  std::vector<std::pair<const Target*, bool>> result;
  result.reserve(entries_.size());
  for (uintptr_t entry : entries_)
    result.emplace_back(EntryTarget(entry), (entry & kPublicBit) != 0);
  return result;
}

uint32_t* InheritedLibraries::FindSlot(const Target* target) {
  const size_t mask = slots_.size() - 1;
  size_t index = HashOf(target) & mask;
  while (slots_[index] != 0 &&
         EntryTarget(entries_[slots_[index] - 1]) != target)
    index = (index + 1) & mask;
  return &slots_[index];
}

void InheritedLibraries::Reserve(size_t count) {
  // Never less than doubling, so that many small steps still cost amortised
  // constant time per entry.
  if (count > entries_.capacity())
    entries_.reserve(std::max(count, 2 * entries_.capacity()));
  size_t capacity = std::max<size_t>(16, slots_.size());
  while (count * 4 > capacity * 3) capacity *= 2;
  if (capacity != slots_.size()) Rehash(capacity);
}

void InheritedLibraries::Rehash(size_t capacity) {
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    size_t index = HashOf(EntryTarget(entries_[i])) & mask;
    while (slots_[index] != 0) index = (index + 1) & mask;
    slots_[index] = static_cast<uint32_t>(i + 1);
  }
}
