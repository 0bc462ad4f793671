#ifndef UTIL_WORKER_POOL_H_
#define UTIL_WORKER_POOL_H_

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "util/task.h"

// A fixed set of worker threads running tasks from two first-in first-out
// queues: a task posted ahead starts before any ordinary task still queued.
// Within a queue tasks start in posting order; they may finish in any order.
class WorkerPool {
 public:
  // Starts exactly `thread_count` threads (at least one): the calling thread
  // starts the first, which starts the others before it takes tasks, so
  // that the caller does not pay for each. Tasks may be posted at once.
  // A thread that cannot be started is reported, and the process ends with
  // 1, on the calling thread: here for the first, at its first post or the
  // pool's destruction for the others.
  explicit WorkerPool(int thread_count);
  // Runs every task still queued, then stops and joins the threads.
  ~WorkerPool();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The thread count for a "threads" switch value: the value when it is a
  // whole decimal number above 0, otherwise max(8, processors / 2 - 1).
  static int ThreadCount(std::string_view threads_switch, long processors);
  // The same for the configured processors of this machine.
  static int ThreadCount(std::string_view threads_switch);

  // Queues a task. Callable from any thread, also from a task of this pool;
  // posting once destruction has begun is a programming error.
  void PostTask(Task task);
  // The same, in the queue that workers empty first.
  void PostTaskAhead(Task task);

  // Runs every task of `tasks` on the workers, in the ordinary queue, and
  // returns once all of them have finished; `meanwhile`, when given, runs on
  // the calling thread once they are posted. Never from a task of this pool,
  // which would block a worker on the others.
  void RunTasksAndWait(std::vector<Task> tasks,
                       const std::function<void()>& meanwhile = nullptr);

 private:
  static void* ThreadMain(void* pool);
  // The first thread's: starts the others, then works.
  static void* FirstThreadMain(void* pool);
  void StartOtherThreads();
  void RunWorker();
  // On the constructing thread: waits until the first thread has started
  // the others, and reports a failure to start one.
  void CheckStarted();
  // Stops and joins the threads started so far, reports the failure to
  // start thread `index` and exits with 1.
  [[noreturn]] void FailToStart(int index, int error);

  // Every thread's handle, filled by the first thread under the lock.
  std::vector<pthread_t> threads_;
  const int thread_count_;
  const pthread_t owner_ = pthread_self();
  // Set under the lock once the first thread has started all the others,
  // or failed to start `failed_index_` with `failed_error_`, which leaves
  // `started_` handles.
  bool all_started_ = false;
  int started_ = 0;
  int failed_index_ = 0;
  int failed_error_ = 0;
  std::condition_variable all_started_cv_;
  // Whether the constructing thread has been through CheckStarted(). Read
  // and written by that thread only.
  bool checked_ = false;
  // Queues `task` in `queue` under the lock and wakes one worker.
  void Post(std::deque<Task>* queue, Task task);

  std::deque<Task> ahead_queue_;
  std::deque<Task> queue_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool should_stop_processing_ = false;
};

#endif  // UTIL_WORKER_POOL_H_
