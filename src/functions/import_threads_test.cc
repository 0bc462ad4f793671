#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "functions/import.h"
#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/function_dispatch.h"
#include "lang/scope.h"
#include "model/label.h"
#include "model/settings.h"
#include "run/per_file_values.h"
#include "run/run_test_util.h"
#include "run/trace.h"

namespace {

// The built-in functions plus two that let a test line threads up inside
// build files: rendezvous() returns once every party has called it (or
// after ten seconds), and pause() sleeps for 100 ms.
class RendezvousFunctions : public FunctionDispatcher {
 public:
  explicit RendezvousFunctions(int parties)
      : parties_(parties), previous_(SetFunctionDispatcher(this)) {}
  ~RendezvousFunctions() override { SetFunctionDispatcher(previous_); }

  Value RunFunction(Scope* scope, const FunctionNode* function,
                    const ListNode* args, const BlockNode* block,
                    Err* err) override {
    std::string_view name = function->function().value();
    if (name == "rendezvous") {
      std::unique_lock<std::mutex> lock(lock_);
      ++arrived_;
      arrived_cv_.notify_all();
      arrived_cv_.wait_for(lock, std::chrono::seconds(10),
                           [this] { return arrived_ >= parties_; });
      return Value();
    }
    if (name == "pause") {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return Value();
    }
    return GetBuiltinFunctionDispatcher()->RunFunction(scope, function, args,
                                                       block, err);
  }

  bool EnsureNotReadingFromSameDeclareArgs(const ParseNode* reader,
                                           const Scope* current_scope,
                                           const Scope* found_scope,
                                           Err* err) override {
    return GetBuiltinFunctionDispatcher()->EnsureNotReadingFromSameDeclareArgs(
        reader, current_scope, found_scope, err);
  }

  bool all_arrived() {
    std::lock_guard<std::mutex> lock(lock_);
    return arrived_ >= parties_;
  }

 private:
  const int parties_;
  std::mutex lock_;
  std::condition_variable arrived_cv_;
  int arrived_ = 0;
  FunctionDispatcher* previous_;
};

// Runs `body`; ends the whole test program with a failure when it has not
// returned after half a minute, since threads waiting on each other would
// otherwise hang it for good.
void RunWithTimeout(const std::function<void()>& body) {
  std::mutex lock;
  std::condition_variable done_cv;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> guard(lock);
    if (!done_cv.wait_for(guard, std::chrono::seconds(30),
                          [&] { return done; })) {
      fprintf(stderr, "Timed out: the importing threads wait on each other.\n");
      std::_Exit(1);
    }
  });
  body();
  {
    std::lock_guard<std::mutex> guard(lock);
    done = true;
  }
  done_cv.notify_all();
  watchdog.join();
}

// Build files of //foo/ in the default toolchain, each run on a thread of
// its own, importing through the real input-file store of a run (which is
// not run).
class ImportThreadsTest : public EvaluationTest {
 protected:
  ImportThreadsTest() : run_(tree_.root()) {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    settings_ = std::make_unique<Settings>(&run_.build_settings(), "");
    Label toolchain(SourceDir("//tc/"), "default");
    settings_->set_toolchain_label(toolchain);
    settings_->set_default_toolchain_label(toolchain);
    run_.build_settings().set_print_callback([this](const std::string& text) {
      std::lock_guard<std::mutex> lock(printed_lock_);
      printed_.push_back(text);
    });
  }

  void Write(std::string_view path, std::string_view contents) {
    ASSERT_TRUE(tree_.WriteFile(path, contents)) << path;
  }

  // Runs each source as a build file on a thread of its own, all at once;
  // returns each file's error text ("" when it succeeded).
  std::vector<std::string> RunFilesInParallel(
      const std::vector<std::string>& sources) {
    std::vector<const BlockNode*> roots;
    for (const std::string& source : sources) {
      roots.push_back(ParseFileText(source));
      auto file = std::make_unique<Scope>(settings_->base_config());
      file->SetSourceDir(SourceDir("//foo/"));
      files_.push_back(std::move(file));
    }
    std::vector<Err> errors(sources.size());
    RunWithTimeout([&] {
      std::vector<std::thread> threads;
      for (size_t i = 0; i < roots.size(); ++i) {
        threads.emplace_back([&, i] {
          if (!roots[i]) return;
          PerFileValueProvider per_file_values(files_[i].get(), true);
          roots[i]->Evaluate(files_[i].get(), &errors[i]);
        });
      }
      for (std::thread& thread : threads) thread.join();
    });
    std::vector<std::string> result;
    for (const Err& err : errors)
      result.push_back(err.has_error() ? Describe(err) : std::string());
    return result;
  }

  size_t CountPrinted(const std::string& line) {
    std::lock_guard<std::mutex> lock(printed_lock_);
    size_t count = 0;
    for (const std::string& printed : printed_) count += printed == line;
    return count;
  }

  TempSourceTree tree_;
  TestRun run_;
  std::unique_ptr<Settings> settings_;
  std::vector<std::unique_ptr<Scope>> files_;
  std::mutex printed_lock_;
  std::vector<std::string> printed_;
};

}  // namespace

// a.qbi imports b.qbi on one thread while b.qbi imports a.qbi on another:
// each thread holds the file the other one wants.
TEST_F(ImportThreadsTest, LoopAcrossThreadsFailsInsteadOfWaitingForever) {
  Write("//foo/a.qbi", "rendezvous()\nimport(\"b.qbi\")\n");
  Write("//foo/b.qbi", "rendezvous()\nimport(\"a.qbi\")\n");
  RendezvousFunctions functions(2);

  std::vector<std::string> errors =
      RunFilesInParallel({"import(\"a.qbi\")\n", "import(\"b.qbi\")\n"});
  EXPECT_TRUE(functions.all_arrived());
  // Whichever thread closed the loop reports it; the other one gets that
  // error stored with the file it waited for.
  for (const std::string& error : errors) {
    EXPECT_TRUE(error.starts_with("//foo/a.qbi is part of an import loop.\n") ||
                error.starts_with("//foo/b.qbi is part of an import loop.\n"))
        << error;
  }
}

TEST_F(ImportThreadsTest, ConcurrentImportersShareOneRun) {
  Write("//foo/shared.qbi",
        "print(\"ran shared\")\n"
        "values = []\n"
        "foreach(i, [1, 2, 3, 4, 5, 6, 7, 8]) {\n"
        "  values += [i + i]\n"
        "}\n");
  const std::string kUse = "import(\"shared.qbi\")\nprint(values)\n";
  std::vector<std::string> errors =
      RunFilesInParallel(std::vector<std::string>(8, kUse));
  for (const std::string& error : errors) EXPECT_EQ("", error);
  EXPECT_EQ(1u, CountPrinted("ran shared\n"));
  EXPECT_EQ(8u, CountPrinted("[2, 4, 6, 8, 10, 12, 14, 16]\n"));
}

TEST_F(ImportThreadsTest, LongWaitForAnotherImporterIsTraced) {
  Write("//foo/slow.qbi", "rendezvous()\npause()\nslow = true\n");
  RendezvousFunctions functions(2);
  TraceLog log;
  TraceLog* previous = g_trace_log;
  g_trace_log = &log;
  std::vector<std::string> errors = RunFilesInParallel(
      {"import(\"slow.qbi\")\n", "rendezvous()\nimport(\"slow.qbi\")\n"});
  g_trace_log = previous;
  EXPECT_EQ("", errors[0]);
  EXPECT_EQ("", errors[1]);

  int loads = 0;
  int blocks = 0;
  for (const TraceItem* item : log.GetEntries()) {
    if (item->kind == TraceItemType::ImportLoad) ++loads;
    if (item->kind != TraceItemType::ImportBlock) continue;
    ++blocks;
    EXPECT_EQ("//foo/slow.qbi", item->name);
    EXPECT_EQ("//tc:default", item->toolchain);
    EXPECT_GE(item->Duration(), 21000000u);
  }
  EXPECT_EQ(1, loads);
  EXPECT_EQ(1, blocks);
}
