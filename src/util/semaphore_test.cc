#include "util/semaphore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Far beyond any scheduling delay: reaching it means a wait that should
// have been released never was.
constexpr seconds kReleaseLimit(20);

// Waits on the semaphore on threads of their own, so that a wait which is
// never released fails the test after a bounded time instead of hanging it.
// The semaphore is shared with those threads: a thread that is still
// blocked when the test gives up keeps it alive.
class Waiters {
 public:
  Waiters() : semaphore_(std::make_shared<Semaphore>()) {}
  ~Waiters() {
    // Extra signals release the threads of a failed test, so that joining
    // them cannot hang. After a successful test none is left blocked.
    for (int i = Blocked(); i > 0; --i) semaphore_->Signal();
    bool all_released =
        WaitUntilReleased(static_cast<int>(threads_.size()), kReleaseLimit);
    for (std::thread& thread : threads_) {
      if (all_released)
        thread.join();
      else
        thread.detach();
    }
  }

  Semaphore& semaphore() { return *semaphore_; }

  // Starts `count` threads that each wait once.
  void Start(int count) {
    for (int i = 0; i < count; ++i) {
      std::shared_ptr<Semaphore> semaphore = semaphore_;
      std::shared_ptr<State> state = state_;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->started++;
      }
      threads_.emplace_back([semaphore, state] {
        semaphore->Wait();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->released++;
        state->changed.notify_all();
      });
    }
  }

  // True once at least `count` waits have returned, false when `limit`
  // passes first.
  bool WaitUntilReleased(int count, std::chrono::steady_clock::duration limit) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(
        lock, limit, [&] { return state_->released >= count; });
  }

  int Released() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->released;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int released = 0;
  };

  int Blocked() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->started - state_->released;
  }

  std::shared_ptr<Semaphore> semaphore_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::vector<std::thread> threads_;
};

TEST(SemaphoreTest, WaitBlocksUntilSignalled) {
  Waiters waiters;
  waiters.Start(1);
  // A wait that does not block returns at once; give it the chance.
  EXPECT_FALSE(waiters.WaitUntilReleased(1, milliseconds(100)));
  waiters.semaphore().Signal();
  EXPECT_TRUE(waiters.WaitUntilReleased(1, kReleaseLimit));
}

TEST(SemaphoreTest, EachSignalReleasesExactlyOneWait) {
  constexpr int kWaiters = 6;
  Waiters waiters;
  waiters.Start(kWaiters);
  for (int i = 1; i <= kWaiters; ++i) {
    waiters.semaphore().Signal();
    ASSERT_TRUE(waiters.WaitUntilReleased(i, kReleaseLimit))
        << "signal " << i << " released no wait";
    // Give a wrongly released second waiter time to show up.
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(i, waiters.Released());
  }
}

TEST(SemaphoreTest, SignalsBeforeWaitsAreCounted) {
  Waiters waiters;
  waiters.semaphore().Signal();
  waiters.semaphore().Signal();
  // Both waits return without a further signal.
  waiters.Start(2);
  EXPECT_TRUE(waiters.WaitUntilReleased(2, kReleaseLimit));
  // The count is spent: a third wait blocks until the next signal.
  waiters.Start(1);
  EXPECT_FALSE(waiters.WaitUntilReleased(3, milliseconds(100)));
  waiters.semaphore().Signal();
  EXPECT_TRUE(waiters.WaitUntilReleased(3, kReleaseLimit));
}

TEST(SemaphoreTest, SignalsFromManyThreadsAreAllCounted) {
  constexpr int kThreads = 4;
  constexpr int kSignalsPerThread = 50;
  Waiters waiters;
  waiters.Start(kThreads * kSignalsPerThread);
  std::vector<std::thread> signallers;
  for (int t = 0; t < kThreads; ++t) {
    signallers.emplace_back([&] {
      for (int i = 0; i < kSignalsPerThread; ++i) waiters.semaphore().Signal();
    });
  }
  for (std::thread& signaller : signallers) signaller.join();
  EXPECT_TRUE(
      waiters.WaitUntilReleased(kThreads * kSignalsPerThread, kReleaseLimit));
}

}  // namespace
