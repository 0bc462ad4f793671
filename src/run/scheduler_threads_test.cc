#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/console_output.h"
#include "base/string_util.h"
#include "lang/err.h"
#include "lang/location.h"
#include "lang/source_file.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

class SchedulerThreadsTest : public testing::Test {
 protected:
  SchedulerThreadsTest() {
    SetConsoleOutputForTesting(ConsoleMode(), &output_);
  }
  ~SchedulerThreadsTest() override {
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  }

  static int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + 1))
      count++;
    return count;
  }

  std::string output_;
  MainTaskLoop loop_;
  Scheduler scheduler_;
};

// Each task schedules two more down to a depth; every leaf also posts a task
// to the main loop. The run must end only once all of them have run.
TEST_F(SchedulerThreadsTest, RunEndsWhenAllNestedWorkIsDone) {
  constexpr int kDepth = 7;
  std::atomic<int> worker_runs{0};
  int main_runs = 0;  // Main thread only.
  std::function<void(int)> spawn = [&](int depth) {
    worker_runs++;
    if (depth == kDepth) {
      scheduler_.IncrementWorkCount();
      scheduler_.main_loop()->PostTask([&] {
        main_runs++;
        scheduler_.DecrementWorkCount();
      });
      return;
    }
    for (int i = 0; i < 2; i++)
      scheduler_.ScheduleWork([&spawn, depth] { spawn(depth + 1); });
  };
  scheduler_.IncrementWorkCount();
  scheduler_.ScheduleWork([&] { spawn(0); });
  scheduler_.DecrementWorkCount();

  EXPECT_TRUE(scheduler_.RunUntilDone());
  EXPECT_EQ((1 << (kDepth + 1)) - 1, worker_runs.load());
  EXPECT_EQ(1 << kDepth, main_runs);
  EXPECT_EQ("", output_);
}

TEST_F(SchedulerThreadsTest, ConcurrentFailuresPrintOnlyOne) {
  // The pool has at least 8 threads, so all of them wait at once.
  constexpr int kTasks = 8;
  std::latch start(kTasks);
  for (int i = 0; i < kTasks; i++) {
    scheduler_.ScheduleWork([this, &start, i] {
      start.arrive_and_wait();
      scheduler_.FailWithError(Err(Location(), FormatString("Failure %d.", i)));
    });
  }
  EXPECT_FALSE(scheduler_.RunUntilDone());
  EXPECT_EQ(1, CountOf(output_, "ERROR ")) << output_;
  EXPECT_EQ(1, CountOf(output_, "Failure ")) << output_;
}

// After the first failure the loop ends, but every worker task already
// posted still runs before the run returns.
TEST_F(SchedulerThreadsTest, RunWaitsForWorkerTasksAfterFailure) {
  constexpr int kTasks = 40;
  std::atomic<int> finished{0};
  scheduler_.ScheduleWork(
      [this] { scheduler_.FailWithError(Err(Location(), "Broken.")); });
  for (int i = 0; i < kTasks; i++) {
    scheduler_.ScheduleWork([&finished] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      finished++;
    });
  }
  EXPECT_FALSE(scheduler_.RunUntilDone());
  EXPECT_EQ(kTasks, finished.load());
  EXPECT_EQ("ERROR Broken.\n", output_);
}

// A worker task still running when the loop ends reports a failure: it is
// dropped and the run's result stays a success.
TEST_F(SchedulerThreadsTest, FailureAfterLoopEndedIsDropped) {
  std::latch loop_ending(1);
  scheduler_.ScheduleWork([this, &loop_ending] {
    loop_ending.wait();
    // Long enough for the main thread to have left its loop and to be
    // waiting for this task.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    scheduler_.FailWithError(Err(Location(), "Too late."));
  });
  MainTaskLoop* loop = scheduler_.main_loop();
  loop->PostTask([loop, &loop_ending] {
    loop_ending.count_down();
    loop->QuitTask();
  });
  EXPECT_TRUE(scheduler_.RunUntilDone());
  EXPECT_EQ("", output_);
}

TEST_F(SchedulerThreadsTest, LogLinesFromWorkersAllPrint) {
  constexpr int kTasks = 32;
  // Held while posting, as the run holds its loading unit, so that the work
  // cannot run out before the last task is posted.
  scheduler_.IncrementWorkCount();
  for (int i = 0; i < kTasks; i++) {
    scheduler_.ScheduleWork(
        [this, i] { scheduler_.Log("Running", FormatString("task %d", i)); });
  }
  scheduler_.DecrementWorkCount();
  EXPECT_TRUE(scheduler_.RunUntilDone());
  for (int i = 0; i < kTasks; i++) {
    EXPECT_EQ(1, CountOf(output_, FormatString("Running task %d\n", i)));
  }
  EXPECT_EQ(kTasks, CountOf(output_, "\n"));
}

TEST_F(SchedulerThreadsTest, BookkeepingFromManyThreads) {
  constexpr int kTasks = 64;
  scheduler_.IncrementWorkCount();
  for (int i = 0; i < kTasks; i++) {
    scheduler_.ScheduleWork([this, i] {
      scheduler_.AddGenDependency(FormatString("/src/%d", i));
      scheduler_.AddGeneratedFile(SourceFile(FormatString("//out/%d", i % 8)));
      scheduler_.IsFileGeneratedByTarget(SourceFile("//out/0"));
      scheduler_.GetGenDependencies();
    });
  }
  scheduler_.DecrementWorkCount();
  EXPECT_TRUE(scheduler_.RunUntilDone());
  std::vector<std::string> deps = scheduler_.GetGenDependencies();
  EXPECT_EQ(static_cast<size_t>(kTasks),
            std::set<std::string>(deps.begin(), deps.end()).size());
  for (int i = 0; i < 8; i++) {
    EXPECT_TRUE(scheduler_.IsFileGeneratedByTarget(
        SourceFile(FormatString("//out/%d", i))));
  }
}

}  // namespace
