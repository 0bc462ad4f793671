#include "model/shared_list_walk.h"

void SharedListLevels::Reset(size_t expected) {
  // Without an estimate the walk starts as large as the last one ended:
  // the walks of one kind of list on a thread tend to be alike, and growing
  // step by step is what an unknown size costs most.
  size_t capacity = expected ? 64 : mask_ + 1;
  if (capacity < 64) capacity = 64;
  while (capacity * 3 < expected * 4) capacity *= 2;
  if (slots_.size() < capacity) {
    slots_.assign(capacity, Slot());
    walk_ = 0;
  }
  mask_ = capacity - 1;
  used_ = 0;
  NextWalk();
}

void SharedListLevels::NextWalk() {
  if (++walk_ != 0) return;
  for (Slot& slot : slots_) slot.walk = 0;
  walk_ = 1;
}

void SharedListLevels::Grow() {
  std::vector<Slot> kept;
  kept.reserve(used_);
  for (size_t i = 0; i <= mask_; ++i) {
    if (slots_[i].walk == walk_) kept.push_back(slots_[i]);
  }
  size_t capacity = (mask_ + 1) * 2;
  if (slots_.size() < capacity) slots_.resize(capacity);
  mask_ = capacity - 1;
  NextWalk();
  for (Slot slot : kept) {
    slot.walk = walk_;
    *Find(slot.list) = slot;
  }
}

ScopedSharedListScratch::ScopedSharedListScratch(SharedListScratch* shared)
    : scratch_(shared), owned_(false) {
  if (shared->lent) {
    scratch_ = new SharedListScratch();
    owned_ = true;
  } else {
    shared->lent = true;
  }
}

ScopedSharedListScratch::~ScopedSharedListScratch() {
  if (owned_)
    delete scratch_;
  else
    scratch_->lent = false;
}
