#ifndef UTIL_MAIN_TASK_LOOP_H_
#define UTIL_MAIN_TASK_LOOP_H_

#include <condition_variable>
#include <deque>
#include <mutex>

#include "util/task.h"

// The task queue of the main thread. Any thread posts; the owning thread runs
// the tasks one at a time, first in first out, until a quit task stops it.
class MainTaskLoop {
 public:
  // Makes the new loop the current loop of the constructing thread.
  MainTaskLoop();
  // Clears the current loop of this thread; queued tasks are dropped unrun.
  ~MainTaskLoop();

  MainTaskLoop(const MainTaskLoop&) = delete;
  MainTaskLoop& operator=(const MainTaskLoop&) = delete;

  // The loop of the calling thread, or null when it has none.
  static MainTaskLoop* Current();

  // Appends a task to the queue. Callable from any thread.
  void PostTask(Task task);

  // Runs queued tasks on the owning thread until the quit flag is seen.
  void Run();

  // The body of a quit task: stops Run before the next task. Post it with
  // PostTask([loop] { loop->QuitTask(); }) so earlier tasks run first.
  void QuitTask();

 private:
  std::mutex mutex_;
  std::deque<Task> queue_;
  std::condition_variable cv_;
  // Never cleared once set, so a second Run returns at once.
  bool quit_ = false;
};

#endif  // UTIL_MAIN_TASK_LOOP_H_
