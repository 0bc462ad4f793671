#include "model/inherited_libraries.h"

#include <algorithm>
#include <memory>

#include "base/logging.h"
#include "model/shared_list_walk.h"
#include "model/target.h"

namespace {

constexpr uintptr_t kPublicBit = 1;
constexpr uintptr_t kSetBit = 2;
constexpr uintptr_t kFlagBits = kPublicBit | kSetBit;
static_assert(alignof(Target) > kFlagBits);

uintptr_t MakeBits(const void* pointer, bool is_public, bool is_set) {
  return reinterpret_cast<uintptr_t>(pointer) | (is_public ? kPublicBit : 0) |
         (is_set ? kSetBit : 0);
}

const void* PartPointer(uintptr_t part) {
  return reinterpret_cast<const void*>(part & ~kFlagBits);
}

}  // namespace

// The ordered set being worked out: the targets in first-insertion order,
// their public flags beside them, and each target's position by its dense
// number. Reads are many and mostly short, so one set per thread serves
// read after read (see ScopedFlatSet): the positions count only for the
// read that stamped them, so starting a read clears nothing.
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
    positions_.NextWalk();
  }

  void Add(const Target* target, uint32_t id, bool is_public) {
    uint32_t& position = positions_.At(id);
    if (position) {
      if (is_public) public_[position - 1] = 1;
      return;
    }
    targets_.push_back(target);
    public_.push_back(is_public ? 1 : 0);
    position = static_cast<uint32_t>(targets_.size());
  }

  const std::vector<const Target*>& targets() const { return targets_; }
  bool is_public(size_t i) const { return public_[i] != 0; }

 private:
  std::vector<const Target*> targets_;
  std::vector<uint8_t> public_;
  // The position of each target in targets_ plus 1; 0 for one not there.
  DenseStampTable<uint32_t> positions_;
};

// Lends the thread's set, or to a read that starts while another read on
// the thread has it (a visitor that reads a set itself) the first set
// nested in it that is free, kept for the next such read: a fresh one
// would grow its table to every number again.
class InheritedLibraries::ScopedFlatSet {
 public:
  explicit ScopedFlatSet(size_t expected) {
    thread_local Shared shared;
    shared_ = &shared;
    while (shared_->lent) {
      if (!shared_->nested) shared_->nested = std::make_unique<Shared>();
      shared_ = shared_->nested.get();
    }
    shared_->lent = true;
    shared_->set.Reset(expected);
  }
  ~ScopedFlatSet() { shared_->lent = false; }
  ScopedFlatSet(const ScopedFlatSet&) = delete;
  ScopedFlatSet& operator=(const ScopedFlatSet&) = delete;

  FlatSet* get() { return &shared_->set; }

 private:
  // A set of the calling thread, and whether a read has it.
  struct Shared {
    FlatSet set;
    bool lent = false;
    std::unique_ptr<Shared> nested;
  };

  Shared* shared_ = nullptr;
};

InheritedLibraries::InheritedLibraries()
    : id_(NextDenseId<InheritedLibraries>()) {}

InheritedLibraries::~InheritedLibraries() = default;

void InheritedLibraries::Append(const Target* target, bool is_public) {
  CHECK(!packed_);
  parts_.push_back({MakeBits(target, is_public, false), target->dense_id(), 0});
  ++own_targets_;
}

void InheritedLibraries::AppendInherited(const InheritedLibraries& other,
                                         bool is_public) {
  // Appending a set to itself changes nothing: every entry is there, with a
  // flag at least as public.
  CHECK(!packed_);
  if (&other == this || other.empty()) return;
  static_assert(alignof(Part) > kFlagBits);
  // Its owner just appended with the same flag: both are one piece read
  // from the set's storage, so that a read adds the owner once, when it
  // enters the set, instead of once for every set that names it.
  if (other.owner_ && !parts_.empty() &&
      parts_.back().bits == MakeBits(other.owner_, is_public, false)) {
    parts_.back() = {MakeBits(other.packed_ - 1, is_public, true),
                     other.owned_id_, other.packed_count_ + 1};
    largest_set_ =
        std::max(largest_set_, other.own_targets_ + other.largest_set_);
    return;
  }
  Part part = {MakeBits(other.parts_data(), is_public, true), other.id_,
               static_cast<uint32_t>(other.parts_count())};
  // A set that is only another set (a target with one dependency that
  // passes its libraries on) is skipped over, so long chains of them cost
  // nothing to read.
  for (;;) {
    const Part* inner = static_cast<const Part*>(PartPointer(part.bits));
    if (part.count != 1 || !(inner->bits & kSetBit)) break;
    const bool inner_public =
        (part.bits & kPublicBit) && (inner->bits & kPublicBit);
    part = *inner;
    part.bits = MakeBits(PartPointer(part.bits), inner_public, true);
  }
  if (!parts_.empty() && parts_.back().bits == part.bits) return;
  parts_.push_back(part);
  // A set skipped over has no targets of its own and the estimate of the
  // set it is.
  largest_set_ =
      std::max(largest_set_, other.own_targets_ + other.largest_set_);
}

void InheritedLibraries::Pack(const Target* owner) {
  if (packed_ || parts_.empty()) return;
  packed_count_ = static_cast<uint32_t>(parts_.size());
  if (owner) {
    // The owner reads as public: the level the piece is entered at decides.
    auto* room = static_cast<Part*>(
        AllocatePackedSharedListParts((parts_.size() + 1) * sizeof(Part)));
    room[0] = {MakeBits(owner, true, false), owner->dense_id(), 0};
    std::copy(parts_.begin(), parts_.end(), room + 1);
    packed_ = room + 1;
    owner_ = owner;
    // Numbered as the sets are finished, the pairs that a read of a large
    // graph enters lie close together in its table, away from the sets'
    // own numbers, which such a read hardly uses.
    owned_id_ = NextDenseId<InheritedLibraries>();
  } else {
    packed_ = PackSharedListParts(parts_);
  }
  std::vector<Part>().swap(parts_);
}

void InheritedLibraries::Flatten(FlatSet* flat) const {
  // A set is entered at level 1 through a private path and at 2 through a
  // public one. Reading a set again adds nothing new, except that a public
  // path can turn entries read through a private one public.
  using Ref = SharedListRef<Part>;
  WalkSharedLists(
      MakeSharedListRef(parts_data(), parts_count(), id_, 2),
      [flat](const Part& part, int level) {
        bool is_public = level == 2 && (part.bits & kPublicBit);
        if (!(part.bits & kSetBit)) {
          flat->Add(static_cast<const Target*>(PartPointer(part.bits)), part.id,
                    is_public);
          return Ref();
        }
        return Ref{static_cast<const Part*>(PartPointer(part.bits)), part.count,
                   part.id, is_public ? 2 : 1};
      },
      [](const Part& part) -> const void* {
        return (part.bits & kSetBit) ? PartPointer(part.bits) : nullptr;
      });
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
