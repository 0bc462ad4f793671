#include "util/task_set.h"

#include <utility>

#include "util/worker_pool.h"

void TaskSet::Post(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++unfinished_;
  }
  pool_->PostTask([this, task = std::move(task)]() mutable {
    {
      // Run and destroyed before the count drops, so whatever it owns is
      // gone when the waiter returns.
      Task running = std::move(task);
      running();
    }
    // Notified under the lock: the waiter, whose stack holds the set,
    // cannot return before this task has let go of it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (--unfinished_ == 0) done_.notify_all();
  });
}

void TaskSet::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return unfinished_ == 0; });
}
