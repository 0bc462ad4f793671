#include "util/worker_pool.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "base/console_output.h"
#include "base/heap_advice.h"
#include "base/logging.h"
#include "base/string_util.h"

WorkerPool::WorkerPool(int thread_count) {
  StartThreads(std::max(thread_count, 1));
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    should_stop_processing_ = true;
  }
  cv_.notify_all();
  // Each worker ends only once the queue is empty, so every queued task,
  // including those posted by running tasks, has run when the joins return.
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
}

// static
int WorkerPool::ThreadCount(std::string_view threads_switch, long processors) {
  int32_t requested = 0;
  if (!threads_switch.empty() && ParseInt32(threads_switch, &requested) &&
      requested > 0)
    return requested;
  if (processors < 0) processors = 0;
  // Half the processors leaves room for the main thread and for the
  // compilers a build runs next to us; never fewer than 8 because loading is
  // often blocked on file reads rather than on the processor.
  long half = processors / 2;
  return static_cast<int>(std::max(8L, half - 1));
}

// static
int WorkerPool::ThreadCount(std::string_view threads_switch) {
  return ThreadCount(threads_switch, sysconf(_SC_NPROCESSORS_CONF));
}

void WorkerPool::PostTask(Task task) { Post(&queue_, std::move(task)); }

void WorkerPool::PostTaskAhead(Task task) {
  Post(&ahead_queue_, std::move(task));
}

void WorkerPool::Post(std::deque<Task>* queue, Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    CHECK(!should_stop_processing_);
    queue->push_back(std::move(task));
  }
  cv_.notify_one();
}

void WorkerPool::RunTasksAndWait(std::vector<Task> tasks,
                                 const std::function<void()>& meanwhile) {
  if (tasks.empty()) {
    if (meanwhile) meanwhile();
    return;
  }
  std::mutex done_mutex;
  std::condition_variable done_cv;
  size_t unfinished = tasks.size();
  // Counted before the first post, so the count cannot reach zero while
  // tasks are still to come. The last task decrements and notifies under
  // the lock: the waiter, whose stack holds all three, cannot return before
  // that task has let go of them.
  for (Task& task : tasks) {
    PostTask([&, task = std::move(task)]() mutable {
      {
        // Run and destroyed before the count drops, so whatever it owns is
        // gone when the waiter returns.
        Task running = std::move(task);
        running();
      }
      std::lock_guard<std::mutex> lock(done_mutex);
      if (--unfinished == 0) done_cv.notify_all();
    });
  }
  if (meanwhile) meanwhile();
  std::unique_lock<std::mutex> lock(done_mutex);
  done_cv.wait(lock, [&] { return unfinished == 0; });
}

// static
void* WorkerPool::ThreadMain(void* pool) {
  // The workers allocate most of what a run holds.
  AdviseHugePagesForThreadHeap();
  static_cast<WorkerPool*>(pool)->RunWorker();
  return nullptr;
}

void WorkerPool::StartThreads(int thread_count) {
  // POSIX threads rather than std::thread: a failed start is an error code
  // here, not an exception escaping from a constructor.
  for (int i = 0; i < thread_count; ++i) {
    pthread_t thread;
    int error = pthread_create(&thread, nullptr, &WorkerPool::ThreadMain, this);
    if (error != 0) FailToStart(i, thread_count, error);
    threads_.push_back(thread);
  }
}

void WorkerPool::RunWorker() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    std::deque<Task>* queue = !ahead_queue_.empty() ? &ahead_queue_ : &queue_;
    if (!queue->empty()) {
      {
        Task task = std::move(queue->front());
        queue->pop_front();
        lock.unlock();
        task();
        // The task is destroyed here, before the lock is taken again.
      }
      lock.lock();
      continue;
    }
    if (should_stop_processing_) return;
    cv_.wait(lock);
  }
}

void WorkerPool::FailToStart(int index, int thread_count, int error) {
  // The threads already running are idle; end them before leaving so the
  // exit handlers do not run beside them.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    should_stop_processing_ = true;
  }
  cv_.notify_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
  threads_.clear();

  PrintDecorated("ERROR ", TextDecoration::RedBold, false);
  PrintDecorated("Could not create worker thread " + std::to_string(index + 1) +
                     " of " + std::to_string(thread_count) + ": " +
                     std::error_code(error, std::generic_category()).message() +
                     ". Try a smaller --threads value.\n",
                 TextDecoration::Plain, false);
  std::fflush(stdout);
  std::exit(1);
}
