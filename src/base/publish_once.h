#ifndef BASE_PUBLISH_ONCE_H_
#define BASE_PUBLISH_ONCE_H_

#include <atomic>
#include <memory>

// Data made on first use by whichever thread asks first and read by every
// thread after, with one load once it is there and no lock: two threads may
// both make it, one copy is kept and the other goes. The owner of `slot`
// deletes what it holds.
template <typename T, typename Make>
const T& PublishOnce(std::atomic<const T*>* slot, Make make) {
  const T* kept = slot->load(std::memory_order_acquire);
  if (kept) return *kept;
  std::unique_ptr<const T> made = make();
  if (slot->compare_exchange_strong(kept, made.get(),
                                    std::memory_order_acq_rel,
                                    std::memory_order_acquire)) {
    kept = made.release();
  }
  return *kept;
}

#endif  // BASE_PUBLISH_ONCE_H_
