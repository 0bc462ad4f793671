#include "model/inherited_libraries.h"

#include <algorithm>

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

// Pointers share their low bits (alignment) and the index probes from the
// low bits, so the address is mixed first.
size_t HashOf(const void* pointer) {
  uint64_t h = reinterpret_cast<uintptr_t>(pointer) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h ^ (h >> 29));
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
    size_t index = HashOf(target) & mask;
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
          HashOf(reinterpret_cast<const Target*>(entries_[i] & ~kPublicBit)) &
          mask;
      while (slots_[index] != 0) index = (index + 1) & mask;
      slots_[index] = static_cast<uint32_t>(i + 1);
    }
  }

  std::vector<uintptr_t> entries_;
  std::vector<uint32_t> slots_;
};

// How far each set has been read, by address: an open-addressing table,
// since a walk looks up every set it meets and most are met once.
class ReadLevels {
 public:
  ReadLevels() : slots_(64) {}

  int& At(const InheritedLibraries* set) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
    Slot* slot = Find(set);
    if (!slot->set) {
      slot->set = set;
      ++used_;
    }
    return slot->level;
  }

 private:
  struct Slot {
    const InheritedLibraries* set = nullptr;
    int level = 0;
  };

  Slot* Find(const InheritedLibraries* set) {
    const size_t mask = slots_.size() - 1;
    size_t index = HashOf(set) & mask;
    while (slots_[index].set && slots_[index].set != set)
      index = (index + 1) & mask;
    return &slots_[index];
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.set) *Find(slot.set) = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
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
  // How far each set has been read: 1 through a private path, 2 through a
  // public one. Reading a set again adds nothing new, except that a public
  // path can turn entries read through a private one public.
  ReadLevels entered;
  struct Frame {
    const InheritedLibraries* set;
    size_t next;
    bool is_public;
  };
  // Depth-first by hand: a chain of dependencies can be thousands deep.
  std::vector<Frame> stack;
  entered.At(this) = 2;
  stack.push_back({this, 0, true});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.set->parts_.size()) {
      stack.pop_back();
      continue;
    }
    uintptr_t part = frame.set->parts_[frame.next++];
    bool is_public = frame.is_public && (part & kPublicBit);
    if (!(part & kSetBit)) {
      flat.Add(static_cast<const Target*>(PartPointer(part)), is_public);
      continue;
    }
    auto* set = static_cast<const InheritedLibraries*>(PartPointer(part));
    int& level = entered.At(set);
    int wanted = is_public ? 2 : 1;
    if (level >= wanted) continue;
    level = wanted;
    // `frame` is not used past this point: the push may move it.
    stack.push_back({set, 0, is_public});
  }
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
