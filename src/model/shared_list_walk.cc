#include "model/shared_list_walk.h"

SharedListLevels::SharedListLevels() : slots_(64) {}

void SharedListLevels::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.list) *Find(slot.list) = slot;
  }
}
