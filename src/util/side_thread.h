#ifndef UTIL_SIDE_THREAD_H_
#define UTIL_SIDE_THREAD_H_

#include <pthread.h>

#include <functional>

// A thread of its own for one long piece of work beside the worker pool.
// A POSIX thread rather than std::thread: a failed start is a false return
// here, after which the caller does the work itself or goes without, not an
// exception.
class SideThread {
 public:
  SideThread() = default;
  // Join().
  ~SideThread();

  SideThread(const SideThread&) = delete;
  SideThread& operator=(const SideThread&) = delete;

  // Runs `run` on a new thread; false when none could start. At most once
  // until Join().
  bool Start(std::function<void()> run);
  // Waits for the work to end; nothing when none was started or it was
  // joined already. Not to be called from two threads at once.
  void Join();

 private:
  static void* Main(void* side);

  std::function<void()> run_;
  pthread_t thread_{};
  bool joinable_ = false;
};

#endif  // UTIL_SIDE_THREAD_H_
