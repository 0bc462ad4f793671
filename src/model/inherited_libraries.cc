#include "model/inherited_libraries.h"

#include <algorithm>

#include "model/shared_list_walk.h"
#include "model/target.h"

namespace {

constexpr uintptr_t kPublicBit = 1;
constexpr uintptr_t kSetBit = 2;
constexpr uintptr_t kFlagBits = kPublicBit | kSetBit;
static_assert(alignof(Target) > kFlagBits);
static_assert(alignof(InheritedLibraries) > kFlagBits);

uintptr_t MakePart(const void* pointer, bool is_public, bool is_set) {
  return reinterpret_cast<uintptr_t>(pointer) | (is_public ? kPublicBit : 0) |
         (is_set ? kSetBit : 0);
}

const void* PartPointer(uintptr_t part) {
  return reinterpret_cast<const void*>(part & ~kFlagBits);
}

// The ordered set being worked out: the targets in first-insertion order
// with the public flag in the lowest bit, and an open-addressing index of
// positions + 1 (0 for an empty slot).
class FlatSet {
 public:
  void Add(const Target* target, bool is_public) {
    if ((entries_.size() + 1) * 4 > slots_.size() * 3)
      Rehash(std::max<size_t>(16, slots_.size() * 2));
    const size_t mask = slots_.size() - 1;
    size_t index = HashPointer(target) & mask;
    while (slots_[index] != 0) {
      uintptr_t& entry = entries_[slots_[index] - 1];
      if (reinterpret_cast<const Target*>(entry & ~kPublicBit) == target) {
        if (is_public) entry |= kPublicBit;
        return;
      }
      index = (index + 1) & mask;
    }
    entries_.push_back(reinterpret_cast<uintptr_t>(target) |
                       (is_public ? kPublicBit : 0));
    slots_[index] = static_cast<uint32_t>(entries_.size());
  }

  const std::vector<uintptr_t>& entries() const { return entries_; }

 private:
  void Rehash(size_t capacity) {
    slots_.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
      size_t index =
          HashPointer(reinterpret_cast<const Target*>(entries_[i] & ~kPublicBit)) &
          mask;
      while (slots_[index] != 0) index = (index + 1) & mask;
      slots_[index] = static_cast<uint32_t>(i + 1);
    }
  }

  std::vector<uintptr_t> entries_;
  std::vector<uint32_t> slots_;
};

}  // namespace

InheritedLibraries::InheritedLibraries() = default;

InheritedLibraries::~InheritedLibraries() = default;

void InheritedLibraries::Append(const Target* target, bool is_public) {
  parts_.push_back(MakePart(target, is_public, false));
}

void InheritedLibraries::AppendInherited(const InheritedLibraries& other,
                                         bool is_public) {
  // Appending a set to itself changes nothing: every entry is there, with a
  // flag at least as public.
  if (&other == this || other.empty()) return;
  const InheritedLibraries* set = &other;
  // A set that is only another set (a target with one dependency that
  // passes its libraries on) is skipped over, so long chains of them cost
  // nothing to read.
  while (set->parts_.size() == 1 && (set->parts_[0] & kSetBit)) {
    is_public = is_public && (set->parts_[0] & kPublicBit);
    set = static_cast<const InheritedLibraries*>(PartPointer(set->parts_[0]));
  }
  uintptr_t part = MakePart(set, is_public, true);
  if (!parts_.empty() && parts_.back() == part) return;
  parts_.push_back(part);
}

template <typename Visit>
void InheritedLibraries::ForEachEntry(Visit visit) const {
  FlatSet flat;
  // A set is entered at level 1 through a private path and at 2 through a
  // public one. Reading a set again adds nothing new, except that a public
  // path can turn entries read through a private one public.
  WalkSharedLists(
      this, 2,
      [](const InheritedLibraries* set) -> const std::vector<uintptr_t>& {
        return set->parts_;
      },
      [&flat](uintptr_t part, int level) {
        bool is_public = level == 2 && (part & kPublicBit);
        if (!(part & kSetBit)) {
          flat.Add(static_cast<const Target*>(PartPointer(part)), is_public);
          return std::pair<const InheritedLibraries*, int>(nullptr, 0);
        }
        return std::pair<const InheritedLibraries*, int>(
            static_cast<const InheritedLibraries*>(PartPointer(part)),
            is_public ? 2 : 1);
      });
  for (uintptr_t entry : flat.entries()) {
    visit(reinterpret_cast<const Target*>(entry & ~kPublicBit),
          (entry & kPublicBit) != 0);
  }
}

std::vector<const Target*> InheritedLibraries::GetOrdered() const {
  std::vector<const Target*> result;
  ForEachEntry([&result](const Target* target, bool) {
    result.push_back(target);
  });
  return result;
}

std::vector<std::pair<const Target*, bool>>
InheritedLibraries::GetOrderedWithFlags() const {
  std::vector<std::pair<const Target*, bool>> result;
  ForEachEntry([&result](const Target* target, bool is_public) {
    result.emplace_back(target, is_public);
  });
  return result;
}

size_t InheritedLibraries::size() const {
  size_t count = 0;
  ForEachEntry([&count](const Target*, bool) { ++count; });
  return count;
}
