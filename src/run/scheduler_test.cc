/*
 * Drives one scheduler on a single main loop, mostly from one thread: the globals it sets and
 * clears, the order of log lines and of the quit, the rule that one failure counts, and the lists
 * kept for generation. Tests of the loop queue their tasks and take their units of work first,
 * then call RunUntilDone, which runs the queue on the test's own thread, so the order of effects
 * is fixed. Console text is captured in a string and compared whole. The bookkeeping tests never
 * run the loop, because those calls take effect at once.
 */
#include "run/scheduler.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/console_output.h"
#include "lang/err.h"
#include "lang/location.h"
#include "lang/output_file.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/label.h"
#include "model/resolution_services.h"
#include "model/target.h"
#include "model/test_with_scope.h"
#include "run/trace.h"
#include "util/main_task_loop.h"

namespace {

// A main loop, a scheduler on it, and the console captured.
class SchedulerTest : public testing::Test {
 protected:
  SchedulerTest() { SetConsoleOutputForTesting(ConsoleMode(), &output_); }
  ~SchedulerTest() override {
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  }

  void Post(Task task) { loop_.PostTask(std::move(task)); }

  std::string output_;
  MainTaskLoop loop_;
  // Declared after loop_, since the constructor needs a current MainTaskLoop. Members go in
  // reverse order, so the loop also outlives the scheduler.
  Scheduler scheduler_;
};

TEST_F(SchedulerTest, IsCurrentAndInstalledWhileItExists) {
  EXPECT_EQ(&scheduler_, g_scheduler);
  EXPECT_EQ(&scheduler_, GetResolutionServices());
  EXPECT_EQ(&loop_, scheduler_.main_loop());
  EXPECT_NE(nullptr, scheduler_.input_file_store());
  EXPECT_FALSE(scheduler_.verbose_logging());
}

// Uses no fixture: a fixture's scheduler would live past the test body and keep both globals set.
TEST(SchedulerLifetimeTest, DestructionClearsGlobals) {
  MainTaskLoop loop;
  { Scheduler scheduler; }
  EXPECT_EQ(nullptr, g_scheduler);
  EXPECT_EQ(nullptr, GetResolutionServices());
}

TEST_F(SchedulerTest, LogLinesPostedEarlyPrintFirst) {
  // Posted before the loop runs, as the set-up does.
  scheduler_.Log("Using source root", "/src");
  // This unit keeps the run open until the task gives it back. The task logs first, so its line is
  // ahead of the quit and still prints.
  scheduler_.IncrementWorkCount();
  Post([this] {
    scheduler_.Log("Loading", "//BUILD.qb <x>");
    scheduler_.DecrementWorkCount();
  });
  EXPECT_TRUE(scheduler_.RunUntilDone());
  EXPECT_EQ("Using source root /src\nLoading //BUILD.qb <x>\n", output_);
}

TEST_F(SchedulerTest, QuitComesAfterTasksQueuedWhenWorkEnds) {
  std::vector<std::string> ran;
  scheduler_.IncrementWorkCount();
  Post([&] { ran.push_back("a"); });
  scheduler_.DecrementWorkCount();  // Queues the end of the work.
  // The queue now holds a, the end of the work, b. Running the end of the work puts the quit
  // behind b, and b then adds c behind the quit.
  Post([&] {
    ran.push_back("b");
    // Queued behind the quit, so never run.
    Post([&] { ran.push_back("c"); });
  });
  EXPECT_TRUE(scheduler_.RunUntilDone());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), ran);
}

TEST_F(SchedulerTest, OnlyFirstFailureIsPrinted) {
  bool ran_after_failure = false;
  // Work that never ends: only the failure stops the loop.
  scheduler_.IncrementWorkCount();
  scheduler_.FailWithError(Err(Location(), "First failure.", "Help one."));
  // The first call has already claimed the failure, although its text is printed only once the
  // loop runs, so this one is dropped.
  scheduler_.FailWithError(Err(Location(), "Second failure."));
  Post([&] { ran_after_failure = true; });
  EXPECT_FALSE(scheduler_.RunUntilDone());
  EXPECT_EQ("ERROR First failure.\nHelp one.\n", output_);
  // Queued before the failure's quit task.
  EXPECT_TRUE(ran_after_failure);
}

TEST_F(SchedulerTest, GenDependenciesKeepOrderAndRepeats) {
  scheduler_.AddGenDependency("/src/.qb");
  scheduler_.AddGenDependency("/src/out/args.qb");
  // The repeat stays as a third entry, unlike a generated file, where a second add changes
  // nothing.
  scheduler_.AddGenDependency("/src/.qb");
  EXPECT_EQ(
      (std::vector<std::string>{"/src/.qb", "/src/out/args.qb", "/src/.qb"}),
      scheduler_.GetGenDependencies());
}

TEST_F(SchedulerTest, GeneratedFilesAreASet) {
  SourceFile a("//out/gen/a.txt");
  scheduler_.AddGeneratedFile(a);
  scheduler_.AddGeneratedFile(a);
  EXPECT_TRUE(scheduler_.IsFileGeneratedByTarget(a));
  EXPECT_FALSE(scheduler_.IsFileGeneratedByTarget(SourceFile("//out/gen/b")));
}

TEST_F(SchedulerTest, UnknownGeneratedInputsLessWrittenFiles) {
  TestWithScope setup;
  auto t1 = setup.MakeTarget("//a/", "one", OutputType::Action);
  auto t2 = setup.MakeTarget("//a/", "two", OutputType::Action);
  SourceFile x("//out/x.txt");
  SourceFile y("//out/y.txt");
  SourceFile z("//out/z.txt");
  // Added out of file order, with t2 before t1 for x but t1 before t2 for z, so neither plain
  // insertion order nor sorting by target would give the expected list.
  scheduler_.AddUnknownGeneratedInput(t2.get(), y);
  scheduler_.AddUnknownGeneratedInput(t2.get(), x);
  scheduler_.AddUnknownGeneratedInput(t1.get(), x);
  scheduler_.AddUnknownGeneratedInput(t1.get(), z);
  scheduler_.AddUnknownGeneratedInput(t2.get(), z);

  using Entries = std::vector<std::pair<std::string, const Target*>>;
  auto entries = [this] {
    Entries result;
    for (const auto& [file, target] : scheduler_.GetUnknownGeneratedInputs())
      result.emplace_back(file.value(), target);
    return result;
  };
  // Ordered by file; entries of one file in the order added.
  EXPECT_EQ((Entries{{"//out/x.txt", t2.get()},
                     {"//out/x.txt", t1.get()},
                     {"//out/y.txt", t2.get()},
                     {"//out/z.txt", t1.get()},
                     {"//out/z.txt", t2.get()}}),
            entries());

  // A file write_file() wrote is known, whichever targets named it.
  scheduler_.AddWrittenFile(z);
  // Matches no recorded input, so it must change nothing. Only the two entries of z go, which
  // takes the list from five to three.
  scheduler_.AddWrittenFile(SourceFile("//out/unrelated.txt"));
  EXPECT_EQ((Entries{{"//out/x.txt", t2.get()},
                     {"//out/x.txt", t1.get()},
                     {"//out/y.txt", t2.get()}}),
            entries());
}

TEST_F(SchedulerTest, WriteRuntimeDepsMatchesWholePaths) {
  TestWithScope setup;
  auto target = setup.MakeTarget("//a/", "exe", OutputType::Executable);
  target->set_write_runtime_deps_output(OutputFile("gen/a/exe.runtime_deps"));
  // Setting the output on the target is not enough; the file counts as generated only once the
  // target is recorded.
  EXPECT_FALSE(scheduler_.IsFileGeneratedByWriteRuntimeDeps(
      OutputFile("gen/a/exe.runtime_deps")));

  scheduler_.AddWriteRuntimeDepsTarget(target.get());
  EXPECT_EQ(std::vector<const Target*>{target.get()},
            scheduler_.GetWriteRuntimeDepsTargets());
  // The false cases are near misses: a bare file name, a tail of the path, a longer name and empty
  // text. A suffix or prefix comparison would accept some of them.
  struct Case {
    const char* path;
    bool generated;
  } kCases[] = {
      {"gen/a/exe.runtime_deps", true},
      {"exe.runtime_deps", false},
      {"a/exe.runtime_deps", false},
      {"gen/a/exe.runtime_deps.x", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.generated,
              scheduler_.IsFileGeneratedByWriteRuntimeDeps(OutputFile(c.path)))
        << c.path;
  }
}

TEST_F(SchedulerTest, OnResolvedTraceOnlyWhenTracing) {
  Label label(SourceDir("//a/"), "b", SourceDir("//tc/"), "x");
  ResolutionServices* services = GetResolutionServices();
  ASSERT_EQ(&scheduler_, services);
  EXPECT_EQ(nullptr, services->BeginOnResolvedTrace(label));

  TraceLog log;
  g_trace_log = &log;
  {
    std::unique_ptr<ResolutionServices::Trace> trace =
        services->BeginOnResolvedTrace(label);
    ASSERT_NE(nullptr, trace);
    trace->SetToolchain("//tc:x");
  }
  // The trace object is gone by now, so its entry can be read, and the global must not keep
  // pointing at a local log.
  g_trace_log = nullptr;
  std::vector<const TraceItem*> items = log.GetEntries();
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(TraceItemType::OnResolved, items[0]->kind);
  // The label's toolchain is left out of the name; the toolchain field holds the text given to
  // SetToolchain.
  EXPECT_EQ("//a:b", items[0]->name);
  EXPECT_EQ("//tc:x", items[0]->toolchain);
}

}  // namespace
