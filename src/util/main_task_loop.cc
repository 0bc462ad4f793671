#include "util/main_task_loop.h"

#include <utility>

namespace {

thread_local MainTaskLoop* g_current_loop = nullptr;

}  // namespace

MainTaskLoop::MainTaskLoop() { g_current_loop = this; }

MainTaskLoop::~MainTaskLoop() {
  // Members go in reverse order afterwards: the condition variable, the queue
  // with its unrun tasks, then the mutex.
  g_current_loop = nullptr;
}

// static
MainTaskLoop* MainTaskLoop::Current() { return g_current_loop; }

void MainTaskLoop::PostTask(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
  }
  // Waking after the unlock spares the woken thread from blocking at once on
  // the mutex we still hold.
  cv_.notify_one();
}

void MainTaskLoop::Run() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      // Checked before every task: what was queued after the quit stays queued
      // and is destroyed unrun with the loop.
      if (quit_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Run without the lock so the task may post further tasks.
    task();
  }
}

void MainTaskLoop::QuitTask() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  cv_.notify_one();
}
