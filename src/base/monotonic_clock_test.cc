#include "base/monotonic_clock.h"

#include <time.h>

#include <thread>
#include <vector>

#include "gtest/gtest.h"

TEST(MonotonicClockTest, StartsNearZeroAndNeverGoesBack) {
  int64_t first = MonotonicNanoseconds();
  EXPECT_GE(first, 0);
  // The base is taken on first use, so a fresh process starts well below a
  // second rather than at the machine's uptime.
  EXPECT_LT(first, 1000000000);

  int64_t previous = first;
  for (int i = 0; i < 1000; ++i) {
    int64_t now = MonotonicNanoseconds();
    EXPECT_GE(now, previous);
    previous = now;
  }
}

TEST(MonotonicClockTest, MeasuresElapsedTime) {
  int64_t before = MonotonicNanoseconds();
  timespec pause = {0, 20 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  int64_t elapsed = MonotonicNanoseconds() - before;
  EXPECT_GE(elapsed, 20 * 1000 * 1000);
  // Nanoseconds, not micro- or milliseconds: far below a minute.
  EXPECT_LT(elapsed, int64_t{60} * 1000 * 1000 * 1000);
}

TEST(MonotonicClockTest, SharedBaseAcrossThreads) {
  int64_t start = MonotonicNanoseconds();
  std::vector<int64_t> seen(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = MonotonicNanoseconds(); });
  for (std::thread& thread : threads) thread.join();
  int64_t end = MonotonicNanoseconds();
  for (int64_t value : seen) {
    EXPECT_GE(value, start);
    EXPECT_LE(value, end);
  }
}
