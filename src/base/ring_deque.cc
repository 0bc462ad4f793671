/*
 * Keeps strings in a circular array that grows and shrinks with its content. The live items run
 * from begin_ up to, but not including, end_, wrapping at slots_. One slot stays unused, so that
 * begin_ == end_ can only mean empty.
 */
#include "base/ring_deque.h"

#include <algorithm>
#include <utility>

#include "base/logging.h"

RingDeque::RingDeque() = default;

RingDeque::~RingDeque() = default;

void RingDeque::PushBack(std::string value) {
  if (slots_ == 0 || (end_ + 1) % slots_ == begin_) {
    size_t usable = capacity();
    // size() + 1 guarantees room for the new item even when a quarter of a small capacity rounds
    // down to 0.
    Reallocate(std::max({size_t{3}, size() + 1, usable + usable / 4}));
  }
  storage_[end_] = std::move(value);
  end_ = (end_ + 1) % slots_;
}

void RingDeque::PopBack() {
  CHECK(!empty());
  end_ = (end_ + slots_ - 1) % slots_;
  storage_[end_] = std::string();

  // Give memory back once the stack has drained well below its peak.
  size_t usable = capacity();
  size_t count = size();
  // With room for 8 and 4 left, it shrinks to 5, so the next push still fits without another move.
  if (usable > 3 && count * 2 <= usable) {
    size_t smaller = std::max(size_t{3}, count + count / 4);
    if (smaller < usable) Reallocate(smaller);
  }
}

std::string& RingDeque::Back() {
  CHECK(!empty());
  return storage_[(end_ + slots_ - 1) % slots_];
}

const std::string& RingDeque::Back() const {
  CHECK(!empty());
  return storage_[(end_ + slots_ - 1) % slots_];
}

size_t RingDeque::size() const {
  if (slots_ == 0) return 0;
  // Adding slots_ keeps the unsigned difference from wrapping: begin_ 3, end_ 1 and 4 slots give
  // 2.
  return (end_ + slots_ - begin_) % slots_;
}

// usable must be at least size(). Items move to the front in order, so references to them become
// invalid.
void RingDeque::Reallocate(size_t usable) {
  size_t count = size();
  auto fresh = std::make_unique<std::string[]>(usable + 1);
  for (size_t i = 0; i < count; ++i)
    fresh[i] = std::move(storage_[(begin_ + i) % slots_]);
  storage_ = std::move(fresh);
  slots_ = usable + 1;
  begin_ = 0;
  end_ = count;
}
