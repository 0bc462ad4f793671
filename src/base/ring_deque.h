#ifndef BASE_RING_DEQUE_H_
#define BASE_RING_DEQUE_H_

#include <cstddef>
#include <memory>
#include <string>

// A ring buffer of strings, used as a stack of pending directories by the
// directory walker. One slot always stays free, so the usable size is the
// number of slots minus one.
class RingDeque {
 public:
  RingDeque();
  ~RingDeque();

  RingDeque(const RingDeque&) = delete;
  RingDeque& operator=(const RingDeque&) = delete;

  // Appends an element at the back, growing the storage when it is full.
  void PushBack(std::string value);

  // Removes the last element; the deque must not be empty. May shrink.
  void PopBack();

  // The last element; the deque must not be empty.
  std::string& Back();
  const std::string& Back() const;

  // Number of elements held.
  size_t size() const;
  bool empty() const { return begin_ == end_; }

  // Number of elements the current storage holds without growing.
  size_t capacity() const { return slots_ == 0 ? 0 : slots_ - 1; }

 private:
  // Moves the elements, in order, into storage of the given usable size.
  void Reallocate(size_t usable);

  std::unique_ptr<std::string[]> storage_;
  size_t slots_ = 0;
  size_t begin_ = 0;
  size_t end_ = 0;
};

#endif  // BASE_RING_DEQUE_H_
