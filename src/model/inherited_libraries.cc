#include "model/inherited_libraries.h"

#include <algorithm>
#include <memory>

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
// their public flags beside them, and an open-addressing index of their
// positions. Reads are many and mostly short, so one set per thread serves
// read after read (see ScopedFlatSet): a slot counts only for the read that
// stamped it, so starting a read clears nothing, and the set keeps the room
// of its largest read.
class InheritedLibraries::FlatSet {
 public:
  FlatSet() = default;
  FlatSet(const FlatSet&) = delete;
  FlatSet& operator=(const FlatSet&) = delete;

  // Forgets every target and makes room for about `expected` of them, so
  // that a long read does not grow step by step.
  void Reset(size_t expected) {
    targets_.clear();
    public_.clear();
    targets_.reserve(expected);
    public_.reserve(expected);
    size_t capacity = 16;
    while (capacity * 3 < expected * 4) capacity *= 2;
    if (slots_.size() < capacity) {
      slots_.assign(capacity, Slot());
      read_ = 0;
    }
    mask_ = capacity - 1;
    NextRead();
  }

  void Add(const Target* target, bool is_public) {
    if ((targets_.size() + 1) * 4 > (mask_ + 1) * 3) Grow();
    Slot* slot = Find(target);
    if (slot->read == read_) {
      if (is_public) public_[slot->position] = 1;
      return;
    }
    slot->target = target;
    slot->position = static_cast<uint32_t>(targets_.size());
    slot->read = read_;
    targets_.push_back(target);
    public_.push_back(is_public ? 1 : 0);
  }

  const std::vector<const Target*>& targets() const { return targets_; }
  bool is_public(size_t i) const { return public_[i] != 0; }

 private:
  struct Slot {
    const Target* target = nullptr;
    uint32_t position = 0;
    uint32_t read = 0;  // The read that stamped the slot; 0 for none.
  };

  Slot* Find(const Target* target) {
    size_t index = HashPointer(target) & mask_;
    while (slots_[index].read == read_ && slots_[index].target != target)
      index = (index + 1) & mask_;
    return &slots_[index];
  }

  // Starts a new stamp, wiping the stamps when the count wraps.
  void NextRead() {
    if (++read_ != 0) return;
    for (Slot& slot : slots_) slot.read = 0;
    read_ = 1;
  }

  // Doubles the part of the index in use; the targets give it back.
  void Grow() {
    size_t capacity = (mask_ + 1) * 2;
    if (slots_.size() < capacity) slots_.resize(capacity);
    mask_ = capacity - 1;
    NextRead();
    for (size_t i = 0; i < targets_.size(); ++i) {
      Slot* slot = Find(targets_[i]);
      slot->target = targets_[i];
      slot->position = static_cast<uint32_t>(i);
      slot->read = read_;
    }
  }

  std::vector<const Target*> targets_;
  std::vector<uint8_t> public_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;  // Of the part in use, from the front.
  uint32_t read_ = 0;
};

// Lends the thread's set, or a fresh one to a read that starts while
// another read on the thread has it (a visitor that reads a set itself).
class InheritedLibraries::ScopedFlatSet {
 public:
  explicit ScopedFlatSet(size_t expected) {
    thread_local Shared shared;
    if (shared.lent) {
      owned_ = std::make_unique<FlatSet>();
      set_ = owned_.get();
    } else {
      shared.lent = true;
      lent_ = &shared.lent;
      set_ = &shared.set;
    }
    set_->Reset(expected);
  }
  ~ScopedFlatSet() {
    if (lent_) *lent_ = false;
  }
  ScopedFlatSet(const ScopedFlatSet&) = delete;
  ScopedFlatSet& operator=(const ScopedFlatSet&) = delete;

  FlatSet* get() { return set_; }

 private:
  // The calling thread's set, and whether a read has it.
  struct Shared {
    FlatSet set;
    bool lent = false;
  };

  FlatSet* set_ = nullptr;
  std::unique_ptr<FlatSet> owned_;
  bool* lent_ = nullptr;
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
  ScopedFlatSet flat(own_targets_ + largest_set_);
  Flatten(flat.get());
  return flat.get()->targets();
}

std::vector<std::pair<const Target*, bool>>
InheritedLibraries::GetOrderedWithFlags() const {
  ScopedFlatSet flat(own_targets_ + largest_set_);
  Flatten(flat.get());
  const std::vector<const Target*>& targets = flat.get()->targets();
  std::vector<std::pair<const Target*, bool>> result;
  result.reserve(targets.size());
  for (size_t i = 0; i < targets.size(); ++i)
    result.emplace_back(targets[i], flat.get()->is_public(i));
  return result;
}

void InheritedLibraries::VisitOrdered(void (*visit)(void*, const Target*, bool),
                                      void* context) const {
  ScopedFlatSet flat(own_targets_ + largest_set_);
  Flatten(flat.get());
  const std::vector<const Target*>& targets = flat.get()->targets();
  for (size_t i = 0; i < targets.size(); ++i)
    visit(context, targets[i], flat.get()->is_public(i));
}

size_t InheritedLibraries::size() const {
  ScopedFlatSet flat(own_targets_ + largest_set_);
  Flatten(flat.get());
  return flat.get()->targets().size();
}
