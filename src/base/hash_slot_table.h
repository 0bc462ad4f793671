#ifndef BASE_HASH_SLOT_TABLE_H_
#define BASE_HASH_SLOT_TABLE_H_

#include <cstdint>

// Open-addressing hash table of (hash, payload) slots with linear probing.
// The caller owns the keys; a slot only carries a key's hash and a nonzero
// payload that lets the caller find the key (an address, a position + 1).
// Payload 0 marks an empty slot. The capacity is a power of two: 1 in a
// fresh table (the inline slot, so no allocation), 8 after the first
// insertion, then doubling; the table is kept at most three quarters full.
class HashSlotTable {
 public:
  struct Slot {
    uint64_t hash;
    uint64_t payload;
  };

  HashSlotTable() = default;
  ~HashSlotTable();

  HashSlotTable(const HashSlotTable& other);
  HashSlotTable& operator=(const HashSlotTable& other);
  HashSlotTable(HashSlotTable&& other) noexcept;
  HashSlotTable& operator=(HashSlotTable&& other) noexcept;

  // Returns the used slot whose hash equals `hash` and whose payload
  // satisfies `key_matches(payload)`, or the empty slot where that key
  // belongs. The pointer is valid until the next Insert or Grow.
  template <typename KeyMatches>
  Slot* Find(uint64_t hash, KeyMatches&& key_matches) {
    return const_cast<Slot*>(
        static_cast<const HashSlotTable*>(this)->Find(hash, key_matches));
  }
  template <typename KeyMatches>
  const Slot* Find(uint64_t hash, KeyMatches&& key_matches) const {
    const Slot* slots = slots_ ? slots_ : &inline_slot_;
    uint64_t mask = capacity_ - 1;
    uint64_t index = hash & mask;
    while (slots[index].payload != 0) {
      if (slots[index].hash == hash && key_matches(slots[index].payload))
        return &slots[index];
      index = (index + 1) & mask;
    }
    return &slots[index];
  }

  // Fills `empty_slot` (the result of a failed Find) and grows the table
  // when it reaches three quarters full. Invalidates slot pointers.
  void Insert(Slot* empty_slot, uint64_t hash, uint64_t payload);

  // Doubles the capacity (1 becomes 8), re-placing every slot by its
  // stored hash.
  void Grow();

  // Empties the table and keeps its capacity, for a table filled again to
  // about the same size.
  void Clear();

  // Grows the table once so that it holds `count` keys without growing
  // again. Invalidates slot pointers.
  void Reserve(uint64_t count);

  uint64_t count() const { return count_; }
  uint64_t capacity() const { return capacity_; }

  // Calls `visit(payload)` for every used slot, in slot order: the way over
  // every entry that is a straight pass through one array.
  template <typename Visit>
  void ForEachPayload(Visit&& visit) const {
    const Slot* slots = slots_ ? slots_ : &inline_slot_;
    for (uint64_t i = 0; i < capacity_; ++i) {
      if (slots[i].payload != 0) visit(slots[i].payload);
    }
  }

 private:
  // Re-places every slot in a table of `new_capacity` slots.
  void Rehash(uint64_t new_capacity);

  uint64_t count_ = 0;
  uint64_t capacity_ = 1;
  // The heap array, or null while the inline slot serves as the array.
  Slot* slots_ = nullptr;
  Slot inline_slot_ = {0, 0};
};

#endif  // BASE_HASH_SLOT_TABLE_H_
