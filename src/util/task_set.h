#ifndef UTIL_TASK_SET_H_
#define UTIL_TASK_SET_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "util/task.h"

class WorkerPool;

// Tasks posted to a pool and waited for together. A task of the set may
// post more into it: it is still unfinished while it posts, so the count
// reaches zero only once the last of them is done.
class TaskSet {
 public:
  explicit TaskSet(WorkerPool* pool) : pool_(pool) {}

  TaskSet(const TaskSet&) = delete;
  TaskSet& operator=(const TaskSet&) = delete;

  // Queues `task` in the pool's ordinary queue. Any thread.
  void Post(Task task);

  // Returns once every task posted so far, and every task they posted, has
  // run and been destroyed. Never from a task of the pool, which would block
  // a worker on the others.
  void Wait();

 private:
  WorkerPool* pool_;
  std::mutex mutex_;
  std::condition_variable done_;
  size_t unfinished_ = 0;
};

#endif  // UTIL_TASK_SET_H_
