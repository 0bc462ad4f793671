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
#include "util/task_set.h"

WorkerPool::WorkerPool(int thread_count)
    : threads_(std::max(thread_count, 1)),
      thread_count_(std::max(thread_count, 1)) {
  // POSIX threads rather than std::thread: a failed start is an error code
  // here, not an exception escaping from a constructor.
  pthread_t first;
  int error =
      pthread_create(&first, nullptr, &WorkerPool::FirstThreadMain, this);
  if (error != 0) {
    // No thread runs yet.
    all_started_ = true;
    checked_ = true;
    FailToStart(0, error);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  threads_[0] = first;
  // The first thread may have counted the others it started already.
  started_ = std::max(started_, 1);
}

WorkerPool::~WorkerPool() {
  if (pthread_equal(pthread_self(), owner_)) CheckStarted();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Every handle is known only once the first thread has started them.
    all_started_cv_.wait(lock, [this] { return all_started_; });
    should_stop_processing_ = true;
  }
  cv_.notify_all();
  // Each worker ends only once the queue is empty, so every queued task,
  // including those posted by running tasks, has run when the joins return.
  for (int i = 0; i < started_; ++i) pthread_join(threads_[i], nullptr);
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
  // Only the constructing thread can post before every thread is started:
  // a worker runs only what was posted after the check.
  if (pthread_equal(pthread_self(), owner_) && !checked_) CheckStarted();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    CHECK(!should_stop_processing_);
    queue->push_back(std::move(task));
  }
  cv_.notify_one();
}

void WorkerPool::RunTasksAndWait(std::vector<Task> tasks,
                                 const std::function<void()>& meanwhile) {
  TaskSet set(this);
  for (Task& task : tasks) set.Post(std::move(task));
  if (meanwhile) meanwhile();
  set.Wait();
}

// static
void* WorkerPool::ThreadMain(void* pool) {
  // The workers allocate most of what a run holds.
  AdviseHugePagesForThreadHeap();
  static_cast<WorkerPool*>(pool)->RunWorker();
  return nullptr;
}

// static
void* WorkerPool::FirstThreadMain(void* pool) {
  static_cast<WorkerPool*>(pool)->StartOtherThreads();
  return ThreadMain(pool);
}

void WorkerPool::StartOtherThreads() {
  for (int i = 1; i < thread_count_; ++i) {
    pthread_t thread;
    int error = pthread_create(&thread, nullptr, &WorkerPool::ThreadMain, this);
    std::lock_guard<std::mutex> lock(mutex_);
    if (error != 0) {
      // Left to the constructing thread to report, in its own order.
      failed_index_ = i;
      failed_error_ = error;
      break;
    }
    threads_[i] = thread;
    started_ = i + 1;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    all_started_ = true;
  }
  all_started_cv_.notify_all();
}

void WorkerPool::CheckStarted() {
  if (checked_) return;
  int index;
  int error;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    all_started_cv_.wait(lock, [this] { return all_started_; });
    checked_ = true;
    index = failed_index_;
    error = failed_error_;
  }
  if (error != 0) FailToStart(index, error);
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
        AdaptThreadHeap();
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

void WorkerPool::FailToStart(int index, int error) {
  // The threads already running are idle; end them before leaving so the
  // exit handlers do not run beside them.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    should_stop_processing_ = true;
  }
  cv_.notify_all();
  for (int i = 0; i < started_; ++i) pthread_join(threads_[i], nullptr);
  threads_.clear();

  PrintDecorated("ERROR ", TextDecoration::RedBold, false);
  PrintDecorated("Could not create worker thread " + std::to_string(index + 1) +
                     " of " + std::to_string(thread_count_) + ": " +
                     std::error_code(error, std::generic_category()).message() +
                     ". Try a smaller --threads value.\n",
                 TextDecoration::Plain, false);
  std::fflush(stdout);
  std::exit(1);
}
