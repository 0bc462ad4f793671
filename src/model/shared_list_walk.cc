#include "model/shared_list_walk.h"

SharedListLevels::SharedListLevels(size_t expected) {
  size_t capacity = 64;
  while (capacity * 3 < expected * 4) capacity *= 2;
  slots_.resize(capacity);
}

void SharedListLevels::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.list) *Find(slot.list) = slot;
  }
}
