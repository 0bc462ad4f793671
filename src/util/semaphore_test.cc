#include "util/semaphore.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

TEST(SemaphoreTest, WaitBlocksUntilSignalled) {
  Semaphore semaphore;
  std::atomic<bool> signalled{false};
  std::thread signaller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    signalled = true;
    semaphore.Signal();
  });
  semaphore.Wait();
  EXPECT_TRUE(signalled);
  signaller.join();
}

TEST(SemaphoreTest, EachSignalReleasesExactlyOneWait) {
  constexpr int kWaiters = 6;
  Semaphore semaphore;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&] {
      semaphore.Wait();
      ++released;
    });
  }
  for (int i = 1; i <= kWaiters; ++i) {
    semaphore.Signal();
    // Give a wrongly released second waiter time to show up.
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (released < i && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(i, released);
  }
  for (std::thread& waiter : waiters) waiter.join();
}

TEST(SemaphoreTest, SignalsBeforeWaitsAreCounted) {
  Semaphore semaphore;
  semaphore.Signal();
  semaphore.Signal();
  // Both return at once; a third would block.
  semaphore.Wait();
  semaphore.Wait();
  SUCCEED();
}

}  // namespace
