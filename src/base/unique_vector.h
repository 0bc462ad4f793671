#ifndef BASE_UNIQUE_VECTOR_H_
#define BASE_UNIQUE_VECTOR_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/hash_slot_table.h"

// An insertion-ordered sequence that refuses duplicates. Beside the elements
// it keeps a hash index of (hash, position + 1) slots, so membership tests
// and insertions take constant expected time. Elements are never removed or
// reordered, so a position stays valid; they are read-only through the
// vector. `Hash` and `Equal` default to std::hash and operator==.
template <typename T, typename Hash = std::hash<T>,
          typename Equal = std::equal_to<T>>
class UniqueVector {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;

  // Appends `value` unless an equal element is present; returns whether it
  // was appended.
  bool PushBack(const T& value) {
    uint64_t hash = Hash()(value);
    HashSlotTable::Slot* slot = FindSlot(hash, value);
    if (slot->payload != 0) return false;
    elements_.push_back(value);
    index_.Insert(slot, hash, elements_.size());
    return true;
  }
  // As above; `value` is moved from only when it is appended.
  bool PushBack(T&& value) {
    uint64_t hash = Hash()(value);
    HashSlotTable::Slot* slot = FindSlot(hash, value);
    if (slot->payload != 0) return false;
    elements_.push_back(std::move(value));
    index_.Insert(slot, hash, elements_.size());
    return true;
  }

  // Makes room for `count` elements in all, so that filling them in grows
  // neither the elements nor the index.
  void Reserve(size_t count) {
    elements_.reserve(count);
    index_.Reserve(count);
  }

  // The position of the element equal to `value`, or -1.
  ptrdiff_t IndexOf(const T& value) const {
    const HashSlotTable::Slot* slot = FindSlot(Hash()(value), value);
    return static_cast<ptrdiff_t>(slot->payload) - 1;
  }

  // Removes every element and keeps the storage, for a vector filled again
  // to about the same size.
  void Clear() {
    elements_.clear();
    index_.Clear();
  }

  size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  const T& operator[](size_t i) const { return elements_[i]; }
  const_iterator begin() const { return elements_.begin(); }
  const_iterator end() const { return elements_.end(); }
  // The elements in insertion order.
  const std::vector<T>& vector() const { return elements_; }

  // Mutable access for filling in parts of an element that its hash and
  // equality do not look at (a resolved pointer beside a label, say).
  // Changing what they do look at breaks the index.
  T& mutable_at(size_t i) { return elements_[i]; }

 private:
  const HashSlotTable::Slot* FindSlot(uint64_t hash, const T& value) const {
    return index_.Find(hash, [this, &value](uint64_t payload) {
      return Equal()(elements_[payload - 1], value);
    });
  }
  HashSlotTable::Slot* FindSlot(uint64_t hash, const T& value) {
    return const_cast<HashSlotTable::Slot*>(
        static_cast<const UniqueVector*>(this)->FindSlot(hash, value));
  }

  std::vector<T> elements_;
  HashSlotTable index_;
};

#endif  // BASE_UNIQUE_VECTOR_H_
