#ifndef MODEL_DENSE_STAMP_TABLE_H_
#define MODEL_DENSE_STAMP_TABLE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// Marks that a walk of shared lists sets on the objects it meets, looked up
// by a number each object gets when it is made instead of by hashing its
// address: the numbers of one kind are dense, so a plain vector holds the
// marks. An entry counts only for the walk that stamped it, so starting a
// walk clears nothing. A table is kept per thread and holds one entry per
// number met so far, which stays linear in the objects made.

// The next number of the kind `Kind`: unique in the process, from 0.
template <typename Kind>
uint32_t NextDenseId() {
  static std::atomic<uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

template <typename T>
class DenseStampTable {
 public:
  DenseStampTable() = default;
  DenseStampTable(const DenseStampTable&) = delete;
  DenseStampTable& operator=(const DenseStampTable&) = delete;

  // Starts a walk: every entry reads as T() again.
  void NextWalk() {
    if (++walk_ != 0) return;
    // The count wrapped: old stamps could pass for new ones.
    for (Entry& entry : entries_) entry.walk = 0;
    walk_ = 1;
  }

  // The value of the object numbered `id` in this walk; T() until the walk
  // sets it. Valid until the next call (the table may grow).
  T& At(uint32_t id) {
    if (id >= entries_.size()) Grow(id);
    Entry& entry = entries_[id];
    if (entry.walk != walk_) {
      entry.walk = walk_;
      entry.value = T();
    }
    return entry.value;
  }

  // Lets a test bring the stamp close to wrapping.
  void set_walk_for_testing(uint32_t walk) { walk_ = walk; }

 private:
  struct Entry {
    uint32_t walk = 0;  // The walk that stamped the entry; 0 for none.
    T value = T();
  };

  // Objects are made all along a run, so a number past the end is met
  // again and again: grow by half at least, not to the number alone.
  void Grow(uint32_t id) {
    size_t size = entries_.size() + entries_.size() / 2;
    if (size <= id) size = static_cast<size_t>(id) + 1;
    if (size < 64) size = 64;
    entries_.resize(size);
  }

  std::vector<Entry> entries_;
  uint32_t walk_ = 1;
};

#endif  // MODEL_DENSE_STAMP_TABLE_H_
