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

}  // namespace

// The ordered set being worked out: the targets in first-insertion order,
// their public flags beside them, and an open-addressing index of
// positions + 1 (0 for an empty slot). The targets are kept apart from the
// flags so that the ordered list can be handed over without a copy.
class InheritedLibraries::FlatSet {
 public:
  // Room for about `expected` targets, so that a long read does not grow
  // step by step.
  explicit FlatSet(size_t expected) {
    targets_.reserve(expected);
    public_.reserve(expected);
    size_t capacity = 16;
    while (capacity * 3 < expected * 4) capacity *= 2;
    slots_.assign(capacity, 0);
  }

  void Add(const Target* target, bool is_public) {
    if ((targets_.size() + 1) * 4 > slots_.size() * 3)
      Rehash(std::max<size_t>(16, slots_.size() * 2));
    const size_t mask = slots_.size() - 1;
    size_t index = HashPointer(target) & mask;
    while (slots_[index] != 0) {
      uint32_t position = slots_[index] - 1;
      if (targets_[position] == target) {
        if (is_public) public_[position] = 1;
        return;
      }
      index = (index + 1) & mask;
    }
    targets_.push_back(target);
    public_.push_back(is_public ? 1 : 0);
    slots_[index] = static_cast<uint32_t>(targets_.size());
  }

  std::vector<const Target*>& targets() { return targets_; }
  bool is_public(size_t i) const { return public_[i] != 0; }

 private:
  void Rehash(size_t capacity) {
    slots_.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < targets_.size(); ++i) {
      size_t index = HashPointer(targets_[i]) & mask;
      while (slots_[index] != 0) index = (index + 1) & mask;
      slots_[index] = static_cast<uint32_t>(i + 1);
    }
  }

  std::vector<const Target*> targets_;
  std::vector<uint8_t> public_;
  std::vector<uint32_t> slots_;
};

InheritedLibraries::InheritedLibraries() = default;

InheritedLibraries::~InheritedLibraries() = default;

void InheritedLibraries::Append(const Target* target, bool is_public) {
  parts_.push_back(MakePart(target, is_public, false));
  ++own_targets_;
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
  largest_set_ = std::max(largest_set_, set->own_targets_ + set->largest_set_);
}

void InheritedLibraries::Flatten(FlatSet* flat) const {
  // A set is entered at level 1 through a private path and at 2 through a
  // public one. Reading a set again adds nothing new, except that a public
  // path can turn entries read through a private one public.
  WalkSharedLists(
      this, 2,
      [](const InheritedLibraries* set) -> const std::vector<uintptr_t>& {
        return set->parts_;
      },
      [flat](uintptr_t part, int level) {
        bool is_public = level == 2 && (part & kPublicBit);
        if (!(part & kSetBit)) {
          flat->Add(static_cast<const Target*>(PartPointer(part)), is_public);
          return std::pair<const InheritedLibraries*, int>(nullptr, 0);
        }
        return std::pair<const InheritedLibraries*, int>(
            static_cast<const InheritedLibraries*>(PartPointer(part)),
            is_public ? 2 : 1);
      },
      // Most targets that pass libraries on bring a set of their own.
      own_targets_ + largest_set_);
}

std::vector<const Target*> InheritedLibraries::GetOrdered() const {
  FlatSet flat(own_targets_ + largest_set_);
  Flatten(&flat);
  return std::move(flat.targets());
}

std::vector<std::pair<const Target*, bool>>
InheritedLibraries::GetOrderedWithFlags() const {
  FlatSet flat(own_targets_ + largest_set_);
  Flatten(&flat);
  std::vector<std::pair<const Target*, bool>> result;
  result.reserve(flat.targets().size());
  for (size_t i = 0; i < flat.targets().size(); ++i)
    result.emplace_back(flat.targets()[i], flat.is_public(i));
  return result;
}

size_t InheritedLibraries::size() const {
  FlatSet flat(own_targets_ + largest_set_);
  Flatten(&flat);
  return flat.targets().size();
}
