/*
 * Manages the slot storage behind Find: filling, growing, copying and moving. A null slots_ goes
 * with capacity 1 and the inline slot, a larger capacity with a heap array, so these are changed
 * together. Growth happens right after a slot is filled, which keeps an empty slot between calls
 * and lets the probe loops end.
 */
#include "base/hash_slot_table.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/logging.h"

namespace {

// The zeroing by calloc matters: payload 0 marks a slot empty.
HashSlotTable::Slot* AllocateSlots(uint64_t capacity) {
  void* memory = std::calloc(capacity, sizeof(HashSlotTable::Slot));
  CHECK(memory) << "Out of memory for " << capacity << " hash slots.";
  return static_cast<HashSlotTable::Slot*>(memory);
}

}  // namespace

HashSlotTable::~HashSlotTable() { std::free(slots_); }

HashSlotTable::HashSlotTable(const HashSlotTable& other)
    : count_(other.count_),
      capacity_(other.capacity_),
      inline_slot_(other.inline_slot_) {
  if (other.slots_) {
    slots_ = AllocateSlots(capacity_);
    std::memcpy(slots_, other.slots_, capacity_ * sizeof(Slot));
  }
}

HashSlotTable& HashSlotTable::operator=(const HashSlotTable& other) {
  if (this != &other) {
    HashSlotTable copy(other);
    *this = std::move(copy);
  }
  return *this;
}

HashSlotTable::HashSlotTable(HashSlotTable&& other) noexcept
    : count_(other.count_),
      capacity_(other.capacity_),
      slots_(other.slots_),
      inline_slot_(other.inline_slot_) {
  other.count_ = 0;
  other.capacity_ = 1;
  other.slots_ = nullptr;
  other.inline_slot_ = {0, 0};
}

HashSlotTable& HashSlotTable::operator=(HashSlotTable&& other) noexcept {
  if (this != &other) {
    std::free(slots_);
    count_ = other.count_;
    capacity_ = other.capacity_;
    slots_ = other.slots_;
    inline_slot_ = other.inline_slot_;
    other.count_ = 0;
    other.capacity_ = 1;
    other.slots_ = nullptr;
    other.inline_slot_ = {0, 0};
  }
  return *this;
}

void HashSlotTable::Insert(Slot* empty_slot, uint64_t hash, uint64_t payload) {
  empty_slot->hash = hash;
  empty_slot->payload = payload;
  uint64_t old_count = count_++;
  // Compares the new count with three quarters of the capacity: at capacity 8 the fifth key gives
  // 20 < 24, the sixth gives 24 and growth to 16. At capacity 1 the first key already grows the
  // table to 8.
  if (old_count * 4 + 4 >= capacity_ * 3) Grow();
}

void HashSlotTable::Clear() {
  if (slots_) std::memset(slots_, 0, capacity_ * sizeof(Slot));
  inline_slot_ = {0, 0};
  count_ = 0;
}

void HashSlotTable::Grow() { Rehash(capacity_ == 1 ? 8 : capacity_ * 2); }

void HashSlotTable::Reserve(uint64_t count) {
  if (count == 0) return;
  // The capacity at which Insert would not grow for the count-th key.
  uint64_t capacity = 8;
  while (capacity * 3 <= count * 4) capacity *= 2;
  // For six keys, 24 <= 24 doubles 8 to 16, while five keys stop at 8.
  if (capacity > capacity_) Rehash(capacity);
}

void HashSlotTable::Rehash(uint64_t new_capacity) {
  Slot* new_slots = AllocateSlots(new_capacity);
  uint64_t mask = new_capacity - 1;
  const Slot* old_slots = slots_ ? slots_ : &inline_slot_;
  for (uint64_t i = 0; i < capacity_; ++i) {
    const Slot& slot = old_slots[i];
    if (slot.payload == 0) continue;
    // The entries are distinct already, so the first empty slot will do without comparing keys.
    uint64_t index = slot.hash & mask;
    while (new_slots[index].payload != 0) index = (index + 1) & mask;
    new_slots[index] = slot;
  }
  // Freed only now, since old_slots may point to this array.
  std::free(slots_);
  slots_ = new_slots;
  inline_slot_ = {0, 0};
  capacity_ = new_capacity;
}
