#include "util/task_set.h"

#include <atomic>
#include <functional>
#include <memory>

#include "gtest/gtest.h"
#include "util/worker_pool.h"

namespace {

// A tree of tasks, each posting its children into the set before it ends:
// Wait() returns only once the last leaf has run, with everything the tasks
// held destroyed, also while some branches are still being posted.
TEST(TaskSetTest, WaitsForWhatTasksPostIntoTheSet) {
  WorkerPool pool(4);
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> runs{0};
    std::weak_ptr<int> watch;
    TaskSet set(&pool);
    std::function<void(int, std::shared_ptr<int>)> branch =
        [&](int depth, std::shared_ptr<int> held) {
          ++runs;
          if (depth == 0) return;
          for (int i = 0; i < 3; ++i)
            set.Post([&branch, depth, held] { branch(depth - 1, held); });
        };
    {
      auto held = std::make_shared<int>(0);
      watch = held;
      set.Post([&branch, held] { branch(4, held); });
    }
    set.Wait();
    EXPECT_EQ(1 + 3 + 9 + 27 + 81, runs.load());
    EXPECT_TRUE(watch.expired());
  }
}

TEST(TaskSetTest, EmptySetWaitsForNothing) {
  WorkerPool pool(1);
  TaskSet set(&pool);
  set.Wait();
}

}  // namespace
