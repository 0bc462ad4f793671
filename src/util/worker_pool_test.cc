#include "util/worker_pool.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define QB_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define QB_UNDER_SANITIZER 1
#endif
#endif

namespace {

TEST(WorkerPoolTest, ThreadCount) {
  struct Case {
    const char* threads_switch;
    long processors;
    int expected;
  } cases[] = {
      {"1", 16, 1},
      {"3", 64, 3},
      {"2147483647", 4, 2147483647},
      // Anything but a whole positive decimal falls back to the processors.
      {"", 16, 8},
      {"0", 16, 8},
      {"-4", 16, 8},
      {"4x", 16, 8},
      {" 4", 16, 8},
      {"4 ", 16, 8},
      {"2147483648", 16, 8},
      {"-2147483649", 16, 8},
      {"abc", 64, 31},
      // max(8, processors / 2 - 1), rounding the half down.
      {"", 0, 8},
      {"", -1, 8},
      {"", 1, 8},
      {"", 19, 8},
      {"", 20, 9},
      {"", 21, 9},
      {"", 32, 15},
      {"", 40, 19},
      {"", 64, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected,
              WorkerPool::ThreadCount(c.threads_switch, c.processors))
        << "threads=\"" << c.threads_switch << "\" processors=" << c.processors;
  }
}

TEST(WorkerPoolTest, OneThreadFromTheSwitchRunsEverythingInOrder) {
  std::vector<int> order;
  std::set<std::thread::id> threads;
  {
    WorkerPool pool(WorkerPool::ThreadCount("1"));
    for (int i = 0; i < 100; ++i) {
      // A single worker needs no lock; several would race on the vectors,
      // which ThreadSanitizer reports.
      pool.PostTask([&, i] {
        order.push_back(i);
        threads.insert(std::this_thread::get_id());
      });
    }
  }
  ASSERT_EQ(100u, order.size());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(i, order[i]);
  EXPECT_EQ(1u, threads.size());
  EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
}

// The waiting call returns only once every task has run, each on a worker,
// and the pool takes the next batch after it; a batch may be empty.
TEST(WorkerPoolTest, RunTasksAndWaitReturnsWhenAllHaveRun) {
  WorkerPool pool(4);
  for (size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{200}}) {
    std::vector<std::atomic<int>> runs(count);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<Task> tasks;
    for (size_t i = 0; i < count; ++i) {
      tasks.emplace_back([&, i] {
        // Slow enough that a return before the last task would be seen.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        runs[i].fetch_add(1);
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
      });
    }
    pool.RunTasksAndWait(std::move(tasks));
    for (size_t i = 0; i < count; ++i)
      EXPECT_EQ(1, runs[i].load()) << "task " << i << " of " << count;
    EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
  }
}

// What a task owns is destroyed before the waiting call returns, so it may
// point at the caller's stack.
TEST(WorkerPoolTest, RunTasksAndWaitDestroysTasksBeforeReturning) {
  WorkerPool pool(2);
  std::atomic<int> destroyed{0};
  struct Owned {
    std::atomic<int>* destroyed;
    ~Owned() { destroyed->fetch_add(1); }
  };
  std::vector<Task> tasks;
  for (int i = 0; i < 8; ++i) {
    auto owned = std::make_unique<Owned>();
    owned->destroyed = &destroyed;
    tasks.emplace_back([owned = std::move(owned)] {});
  }
  pool.RunTasksAndWait(std::move(tasks));
  EXPECT_EQ(8, destroyed.load());
}

// Tasks posted ahead start before every ordinary task still queued, each
// queue in its own posting order.
TEST(WorkerPoolTest, TasksPostedAheadStartFirst) {
  std::vector<int> order;
  std::mutex gate_mutex;
  std::condition_variable gate_cv;
  bool open = false;
  {
    WorkerPool pool(1);
    // Holds the only worker until everything below is queued.
    pool.PostTask([&] {
      std::unique_lock<std::mutex> lock(gate_mutex);
      gate_cv.wait(lock, [&] { return open; });
    });
    for (int i = 0; i < 3; ++i) pool.PostTask([&, i] { order.push_back(i); });
    for (int i = 10; i < 13; ++i)
      pool.PostTaskAhead([&, i] { order.push_back(i); });
    {
      std::lock_guard<std::mutex> lock(gate_mutex);
      open = true;
    }
    gate_cv.notify_all();
  }
  EXPECT_EQ((std::vector<int>{10, 11, 12, 0, 1, 2}), order);
}

// The threads past the first are started by the first, while the pool's
// own thread goes on: a pool destroyed at once must still end every one.
TEST(WorkerPoolTest, DestroyedAtOnceEndsEveryThread) {
  // The process's threads, as the kernel lists them.
  auto thread_count = [] {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
      while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
      closedir(tasks);
    }
    return count;
  };
  // A first pool, so that whatever a sanitizer starts beside the first
  // thread is counted before.
  { WorkerPool warm_up(1); }
  const int before = thread_count();
  for (int round = 0; round < 20; ++round) WorkerPool pool(8);
  // A joined thread leaves the kernel's list a moment after the join
  // returns; one left running never does.
  int after = thread_count();
  for (int wait = 0; wait < 200 && after != before; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    after = thread_count();
  }
  EXPECT_EQ(before, after);
}

TEST(WorkerPoolTest, TasksRunConcurrentlyOnAllThreads) {
  constexpr int kThreads = 4;
  std::mutex mutex;
  std::condition_variable cv;
  int started = 0;
  std::set<std::thread::id> threads;
  {
    WorkerPool pool(kThreads);
    // Every task waits until all have started, which only happens when each
    // has a thread of its own.
    for (int i = 0; i < kThreads; ++i) {
      pool.PostTask([&] {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        threads.insert(std::this_thread::get_id());
        cv.notify_all();
        cv.wait(lock, [&] { return started == kThreads; });
      });
    }
  }
  EXPECT_EQ(kThreads, started);
  EXPECT_EQ(static_cast<size_t>(kThreads), threads.size());
}

// A post must reach an idle worker whether it has just finished its last
// task, is about to sleep or has slept for a while. Each round posts after a
// pause and waits, with a deadline, for the tasks to start together: a lost
// wake-up leaves one unstarted, and tasks that only one awake worker took,
// one after the other, never meet.
TEST(WorkerPoolTest, PostsAfterAPauseReachIdleWorkers) {
  constexpr auto kDeadline = std::chrono::seconds(10);
  const int pauses_us[] = {0, 5, 20, 40, 48, 50, 52, 60, 100, 1000, 3000};
  struct Case {
    int threads;
    int tasks_together;
  } cases[] = {{1, 1}, {2, 1}, {2, 2}, {4, 2}, {4, 4}};
  for (const Case& c : cases) {
    WorkerPool pool(c.threads);
    for (int round = 0; round < 3; ++round) {
      for (int pause : pauses_us) {
        SCOPED_TRACE(testing::Message()
                     << c.threads << " threads, " << c.tasks_together
                     << " tasks after " << pause << " us");
        // A sleep would last at least the timer slack, longer than the
        // short pauses asked for.
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::microseconds(pause);
        while (std::chrono::steady_clock::now() < until) {
        }
        std::mutex mutex;
        std::condition_variable cv;
        int started = 0;
        int finished = 0;
        for (int i = 0; i < c.tasks_together; ++i) {
          pool.PostTask([&] {
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            cv.notify_all();
            cv.wait_for(lock, kDeadline,
                        [&] { return started == c.tasks_together; });
            ++finished;
            cv.notify_all();
          });
        }
        std::unique_lock<std::mutex> lock(mutex);
        bool met = cv.wait_for(lock, kDeadline,
                               [&] { return started == c.tasks_together; });
        EXPECT_TRUE(met);
        cv.wait(lock, [&] { return finished == started && started > 0; });
        if (!met) cv.wait(lock, [&] { return finished == c.tasks_together; });
      }
    }
  }
}

TEST(WorkerPoolTest, DestructionRunsEveryQueuedTask) {
  std::atomic<int> ran{0};
  auto owned = std::make_shared<int>(0);
  std::atomic<bool> release{false};
  std::thread releaser;
  {
    WorkerPool pool(3);
    // Block the workers so the queue is still full when destruction begins.
    for (int i = 0; i < 3; ++i) {
      pool.PostTask([&] {
        while (!release)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    }
    for (int i = 0; i < 200; ++i) pool.PostTask([&ran, owned] { ++ran; });
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      release = true;
    });
  }
  releaser.join();
  EXPECT_EQ(200, ran);
  // Each task was destroyed after running.
  EXPECT_EQ(1, owned.use_count());
}

TEST(WorkerPoolTest, DestructionRunsTasksPostedByTasks) {
  constexpr int kOuter = 50;
  std::atomic<int> outer_ran{0};
  std::atomic<int> inner_ran{0};
  {
    WorkerPool pool(4);
    for (int i = 0; i < kOuter; ++i) {
      pool.PostTask([&] {
        // Slow children, so some are still queued at destruction.
        pool.PostTask([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          ++inner_ran;
        });
        ++outer_ran;
      });
    }
    // Every post from a task happens before destruction begins.
    while (outer_ran < kOuter)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(kOuter, inner_ran);
}

TEST(WorkerPoolTest, IdlePoolIsDestroyedPromptly) {
  auto start = std::chrono::steady_clock::now();
  { WorkerPool pool(8); }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(WorkerPoolTest, MoveOnlyTasks) {
  std::atomic<int> value{0};
  {
    WorkerPool pool(2);
    auto owned = std::make_unique<int>(7);
    pool.PostTask([&value, owned = std::move(owned)] { value = *owned; });
  }
  EXPECT_EQ(7, value);
}

TEST(WorkerPoolDeathTest, PostingDuringDestructionFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto* pool = new WorkerPool(1);
        std::atomic<bool> destroying{false};
        // The task keeps its worker busy until the destructor has set the
        // stop flag, then posts.
        pool->PostTask([&] {
          while (!destroying)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          pool->PostTask([] {});
        });
        destroying = true;
        delete pool;
      },
      "Check failed: !should_stop_processing_");
}

TEST(WorkerPoolDeathTest, ThreadThatCannotBeCreatedEndsWithMessageAndCode1) {
#ifdef QB_UNDER_SANITIZER
  GTEST_SKIP() << "sanitizers need more address space than the limit allows";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The message goes to standard output; the matcher reads standard
        // error.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        // Leave room for a few thread stacks only, so a large pool cannot be
        // created.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        rlimit limit;
        limit.rlim_cur = limit.rlim_max =
            static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (64 << 20);
        setrlimit(RLIMIT_AS, &limit);
        // Reported on this thread at the first post at the latest.
        WorkerPool pool(100000);
        pool.PostTask([] {});
        std::fprintf(stderr, "task posted\n");
      },
      testing::ExitedWithCode(1),
      "ERROR Could not create worker thread [0-9]+ of 100000: "
      "[^\n]+\\. Try a smaller --threads value\\.\n");
#endif
}

}  // namespace
