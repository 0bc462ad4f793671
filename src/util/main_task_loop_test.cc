#include "util/main_task_loop.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

// Posts a quit to the loop from the loop's own thread, the way the scheduler
// does, behind whatever is queued already.
void PostQuit(MainTaskLoop* loop) {
  loop->PostTask([loop] { loop->QuitTask(); });
}

TEST(MainTaskLoopTest, CurrentIsSetForTheOwningThreadOnly) {
  EXPECT_EQ(nullptr, MainTaskLoop::Current());
  {
    MainTaskLoop loop;
    EXPECT_EQ(&loop, MainTaskLoop::Current());
    MainTaskLoop* seen_on_worker = &loop;
    std::thread worker([&] { seen_on_worker = MainTaskLoop::Current(); });
    worker.join();
    EXPECT_EQ(nullptr, seen_on_worker);
  }
  EXPECT_EQ(nullptr, MainTaskLoop::Current());
}

TEST(MainTaskLoopTest, RunsInPostOrderAndNestedPostsGoToTheBack) {
  MainTaskLoop loop;
  std::vector<int> order;
  loop.PostTask([&] {
    order.push_back(1);
    loop.PostTask([&] { order.push_back(4); });
  });
  loop.PostTask([&] { order.push_back(2); });
  loop.PostTask([&] { order.push_back(3); });
  // Posted last, so it runs after the nested task.
  loop.PostTask([&] { PostQuit(&loop); });
  loop.Run();
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), order);
}

TEST(MainTaskLoopTest, QuitLeavesLaterTasksUnrunAndDestroysThem) {
  auto alive = std::make_shared<int>(0);
  bool ran_after_quit = false;
  int ran_before_quit = 0;
  {
    MainTaskLoop loop;
    loop.PostTask([&] { ++ran_before_quit; });
    loop.PostTask([&loop] { loop.QuitTask(); });
    loop.PostTask([&, alive] { ran_after_quit = true; });
    EXPECT_EQ(2, alive.use_count());
    loop.Run();
    EXPECT_EQ(1, ran_before_quit);
    // The flag is never cleared: a second Run returns at once.
    loop.Run();
    EXPECT_FALSE(ran_after_quit);
    EXPECT_EQ(2, alive.use_count());
  }
  EXPECT_FALSE(ran_after_quit);
  EXPECT_EQ(1, alive.use_count());
}

TEST(MainTaskLoopTest, RunBlocksUntilAPostArrives) {
  MainTaskLoop loop;
  std::atomic<bool> posted{false};
  bool ran = false;
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    posted = true;
    loop.PostTask([&] {
      ran = true;
      loop.QuitTask();
    });
  });
  loop.Run();
  poster.join();
  EXPECT_TRUE(posted);
  EXPECT_TRUE(ran);
}

TEST(MainTaskLoopTest, PostsFromManyThreadsRunOnTheOwningThreadInLockOrder) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  MainTaskLoop loop;
  const std::thread::id owner = std::this_thread::get_id();

  // Each post records its ticket while holding the same lock around the post,
  // so ticket order is the order in which the posts took the queue.
  std::mutex post_mutex;
  int next_ticket = 0;
  std::vector<int> run_order;
  bool all_on_owner = true;
  std::atomic<int> finished_threads{0};

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kPerThread; ++i) {
        std::lock_guard<std::mutex> lock(post_mutex);
        int ticket = next_ticket++;
        loop.PostTask([&, ticket] {
          run_order.push_back(ticket);
          if (std::this_thread::get_id() != owner) all_on_owner = false;
        });
      }
      if (++finished_threads == kThreads) PostQuit(&loop);
    });
  }
  loop.Run();
  for (std::thread& thread : threads) thread.join();

  EXPECT_TRUE(all_on_owner);
  ASSERT_EQ(static_cast<size_t>(kThreads * kPerThread), run_order.size());
  for (size_t i = 0; i < run_order.size(); ++i)
    ASSERT_EQ(static_cast<int>(i), run_order[i]);
}

TEST(MainTaskLoopTest, TasksMayOwnMoveOnlyState) {
  MainTaskLoop loop;
  int value = 0;
  auto owned = std::make_unique<int>(42);
  loop.PostTask([&value, owned = std::move(owned)] { value = *owned; });
  PostQuit(&loop);
  loop.Run();
  EXPECT_EQ(42, value);
}

}  // namespace
