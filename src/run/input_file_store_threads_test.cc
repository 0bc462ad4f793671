/*
 * Exercises the store from several threads: asynchronous requests are answered by callbacks on the
 * worker pool, and many workers make synchronous ones at the same moment. Run() returns when all
 * work is done, so tasks may capture a test's locals by reference and the test may read them
 * afterwards without a lock. Latches make the importers of a file start together, and the trace
 * shows how often it was read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/console_output.h"
#include "base/files/file_util.h"
#include "base/string_util.h"
#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "run/input_file_store.h"
#include "run/run_test_util.h"
#include "run/scheduler.h"
#include "run/trace.h"
#include "util/main_task_loop.h"

namespace {

// A source tree in a fresh temporary directory, a run (main loop and
// scheduler) with tracing on, and the console captured.
class InputFileStoreThreadsTest : public testing::Test {
 protected:
  InputFileStoreThreadsTest() {
    EXPECT_TRUE(tree_.ok());
    dir_ = tree_.root();
    // The temporary directory is itself the source root, so `//BUILD.qb` is `BUILD.qb` directly
    // below it.
    build_settings_.set_root_path(dir_);
    SetConsoleOutputForTesting(ConsoleMode(), &output_);
    g_trace_log = &trace_log_;
    scheduler_ = std::make_unique<Scheduler>();
  }

  ~InputFileStoreThreadsTest() override {
    // Ends the scheduler before the trace log and the console are detached, as its work may use
    // both until then.
    scheduler_.reset();
    g_trace_log = nullptr;
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  }

  void WriteFile(const std::string& path, const std::string& contents) {
    ASSERT_TRUE(tree_.WriteFile(path, contents)) << path;
  }

  InputFileStore* store() { return scheduler_->input_file_store(); }

  bool AsyncLoad(const std::string& name, FileLoadCallback callback) {
    return store()->AsyncLoadFile(LocationRange(), &build_settings_,
                                  SourceFile(name), std::move(callback));
  }

  const ParseNode* SyncLoad(const std::string& name, Err* err) {
    return store()->SyncLoadFile(LocationRange(), &build_settings_,
                                 SourceFile(name), err);
  }

  int CountReads(const std::string& name) const {
    std::vector<const TraceItem*> items = trace_log_.GetEntries();
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [&](const TraceItem* item) {
          return item->kind == TraceItemType::Load && item->name == name;
        }));
  }

  // Runs the requests made by `post` while holding a unit of work, as the
  // loader does, then runs until all work is done.
  template <typename F>
  bool Run(F post) {
    // Without this unit the count could drop to zero between two requests, when the first load
    // ends quickly, and the run would be over before the second is made.
    scheduler_->IncrementWorkCount();
    post();
    scheduler_->DecrementWorkCount();
    return scheduler_->RunUntilDone();
  }

  TempSourceTree tree_;
  std::string dir_;
  BuildSettings build_settings_;
  std::string output_;
  TraceLog trace_log_;
  MainTaskLoop loop_;
  std::unique_ptr<Scheduler> scheduler_;
};

TEST_F(InputFileStoreThreadsTest, AsyncRequestsShareOneLoad) {
  WriteFile("BUILD.qb", "a = 1\n");
  std::mutex mutex;
  std::vector<const ParseNode*> roots;
  auto collect = [&](const ParseNode* root) {
    // Callbacks can run on different workers at once, so the shared vector needs the lock.
    std::lock_guard<std::mutex> lock(mutex);
    roots.push_back(root);
  };
  EXPECT_TRUE(Run([&] {
    // The first starts the load; the next two are queued on it or, when it
    // has already ended, answered by a task of their own.
    for (int i = 0; i < 3; i++) {
      // `i` is copied because the loop has moved on by the time the callback runs; the other
      // captures outlive Run().
      EXPECT_TRUE(AsyncLoad("//BUILD.qb", [&, i](const ParseNode* root) {
        collect(root);
        // Certainly after the load: answered by a task.
        if (i == 0) {
          EXPECT_TRUE(AsyncLoad("//BUILD.qb", collect));
        }
      }));
    }
  }));
  EXPECT_EQ("", output_);
  // Three requests from the loop and one from inside the first callback.
  ASSERT_EQ(4u, roots.size());
  EXPECT_NE(nullptr, roots[0]);
  for (const ParseNode* root : roots) EXPECT_EQ(roots[0], root);
  EXPECT_EQ(1, CountReads("//BUILD.qb"));
}

TEST_F(InputFileStoreThreadsTest, AsyncAfterSyncIsAMismatch) {
  WriteFile("x.qbi", "x = 1\n");
  Err err;
  ASSERT_NE(nullptr, SyncLoad("//x.qbi", &err));
  bool called = false;
  // The mismatch is reported to the scheduler, so the whole run fails even though the file itself
  // is fine.
  EXPECT_FALSE(Run([&] {
    EXPECT_FALSE(
        AsyncLoad("//x.qbi", [&](const ParseNode*) { called = true; }));
  }));
  EXPECT_FALSE(called);
  EXPECT_EQ(
      "ERROR Load type mismatch.\n"
      "The file \"//x.qbi\" was previously loaded\n"
      "synchronously (via an import) and now you're trying to load it "
      "asynchronously\n"
      "(via a deps rule). This is a class 2 misdemeanor: a single input file "
      "must\n"
      "be loaded the same way each time to avoid blowing my tiny, tiny mind.\n",
      output_);
}

TEST_F(InputFileStoreThreadsTest, SyncAfterAsyncIsAMismatch) {
  WriteFile("BUILD.qb", "a = 1\n");
  Err err;
  EXPECT_TRUE(Run([&] {
    EXPECT_TRUE(AsyncLoad("//BUILD.qb", [](const ParseNode*) {}));
    // Follows the asynchronous request at once, while that load may be running or finished. The
    // way of loading is fixed by the request, so this one is refused in either case.
    EXPECT_EQ(nullptr, SyncLoad("//BUILD.qb", &err));
  }));
  // Reported to the requester only, not to the run.
  EXPECT_EQ("", output_);
  EXPECT_EQ("Load type mismatch.", err.message());
  EXPECT_EQ(
      "The file \"//BUILD.qb\" was previously loaded\n"
      "asynchronously (via a deps rule) and now you're trying to load it "
      "synchronously.\n"
      "This is a class 2 misdemeanor: a single input file must be loaded the "
      "same way\n"
      "each time to avoid blowing my tiny, tiny mind.",
      err.help_text());
}

TEST_F(InputFileStoreThreadsTest, FailedAsyncLoadEndsRunAndAnswersNull) {
  bool called_during_run = false;
  EXPECT_FALSE(Run([&] {
    EXPECT_TRUE(AsyncLoad("//missing/BUILD.qb",
                          [&](const ParseNode*) { called_during_run = true; }));
  }));
  // A callback waiting for a load that fails is dropped, not called with null; the run learns of
  // the failure from the scheduler.
  EXPECT_FALSE(called_during_run);
  EXPECT_EQ("ERROR Unable to load \"" + dir_ + "/missing/BUILD.qb\".\n",
            output_);

  // A later request of the failed file is answered with null.
  std::latch answered(1);
  bool called = false;
  const ParseNode* later_root = nullptr;
  EXPECT_TRUE(AsyncLoad("//missing/BUILD.qb", [&](const ParseNode* root) {
    called = true;
    later_root = root;
    // Counted down last, so that both values written above are visible once wait() returns.
    answered.count_down();
  }));
  answered.wait();
  EXPECT_TRUE(called);
  EXPECT_EQ(nullptr, later_root);
  // The failed attempt counts as one read, and the later request did not try again.
  EXPECT_EQ(1, CountReads("//missing/BUILD.qb"));
}

// Many workers import the same files at once: each file is read once and
// every importer gets the same tree.
TEST_F(InputFileStoreThreadsTest, ConcurrentImportsShareOneLoad) {
  constexpr int kFiles = 12;
  // Each importer blocks a pool thread at its latch until all 8 have arrived, so with fewer
  // threads the latch would never open.
  constexpr int kImporters = 8;  // No more than the pool's threads.
  for (int f = 0; f < kFiles; f++) {
    std::string text;
    for (int line = 0; line < 500; line++)
      text += FormatString("v%d = [ %d, \"%d\" ]\n", line, line, f);
    WriteFile(FormatString("f%d.qbi", f), text);
  }
  std::mutex mutex;
  std::vector<std::set<const ParseNode*>> roots(kFiles);
  // A latch can be neither copied nor moved, so the vector holds pointers to them.
  std::vector<std::unique_ptr<std::latch>> starts;
  for (int f = 0; f < kFiles; f++)
    starts.push_back(std::make_unique<std::latch>(kImporters));
  std::atomic<int> failures{0};

  EXPECT_TRUE(Run([&] {
    // The files form the outer loop so that importers of one file are queued together. With the
    // loops swapped, 8 threads could take one importer each of files 0 to 7 and all wait at
    // latches that have seen 1 of 8.
    for (int f = 0; f < kFiles; f++) {
      for (int i = 0; i < kImporters; i++) {
        scheduler_->ScheduleWork([&, f] {
          starts[f]->arrive_and_wait();
          Err err;
          const ParseNode* root = SyncLoad(FormatString("//f%d.qbi", f), &err);
          if (!root || err.has_error()) failures++;
          // Locked only after the load; held any earlier, it would make the imports run one after
          // another.
          std::lock_guard<std::mutex> lock(mutex);
          roots[f].insert(root);
        });
      }
    }
  }));
  EXPECT_EQ(0, failures.load());
  for (int f = 0; f < kFiles; f++) {
    std::string name = FormatString("//f%d.qbi", f);
    // The set merges equal pointers, so a size of 1 means that all 8 importers got the same tree.
    // They could also all have got null, which the failure count above rules out.
    ASSERT_EQ(1u, roots[f].size()) << name;
    EXPECT_EQ(1, CountReads(name)) << name;
    // Arriving after the load, it is answered at once.
    Err err;
    EXPECT_EQ(*roots[f].begin(), SyncLoad(name, &err));
  }
  std::vector<std::string> files;
  store()->ListPhysicalFiles(&files);
  // 12 files are listed although 96 imports were made.
  EXPECT_EQ(static_cast<size_t>(kFiles), files.size());
}

// Importers waiting for a load that fails all get the stored error.
TEST_F(InputFileStoreThreadsTest, ConcurrentImportsOfABadFileAllFail) {
  WriteFile("bad.qbi", "x = = 1\n");
  constexpr int kImporters = 8;
  std::latch start(kImporters);
  std::mutex mutex;
  std::set<std::string> messages;
  std::atomic<int> nulls{0};
  // The run succeeds although every import fails: a synchronous error goes to the importer's own
  // Err, and these tasks do not pass it on to the scheduler.
  EXPECT_TRUE(Run([&] {
    for (int i = 0; i < kImporters; i++) {
      scheduler_->ScheduleWork([&] {
        start.arrive_and_wait();
        Err err;
        if (!SyncLoad("//bad.qbi", &err)) nulls++;
        std::lock_guard<std::mutex> lock(mutex);
        messages.insert(err.message());
      });
    }
  }));
  EXPECT_EQ(kImporters, nulls.load());
  ASSERT_EQ(1u, messages.size());
  // Importers left without an error would also agree on one message, an empty one, so this check
  // is needed beside the size.
  EXPECT_NE("", *messages.begin());
  EXPECT_EQ(1, CountReads("//bad.qbi"));
}

}  // namespace
