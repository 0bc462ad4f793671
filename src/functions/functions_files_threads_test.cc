#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/files/file_util.h"
#include "functions/functions_files.h"
#include "functions/install.h"
#include "lang/err.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "model/test_with_scope.h"
#include "run/run_test_util.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

class FunctionsFilesThreadsTest : public EvaluationTest {
 protected:
  FunctionsFilesThreadsTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    setup_.build_settings()->set_root_path(tree_.root());
  }

  MainTaskLoop loop_;
  Scheduler scheduler_;
  TempSourceTree tree_;
  TestWithScope setup_;
};

}  // namespace

// Build files running on different threads write different values to one
// path at the same moment. The file must end up holding one of the values
// whole, never a mix of both or a truncated one.
TEST_F(FunctionsFilesThreadsTest, WritesOfOnePathAreSerialised) {
  constexpr int kRounds = 40;
  constexpr int kWriters = 4;
  const BlockNode* file =
      ParseFileText("write_file(\"//out/Debug/shared.txt\", data)");
  ASSERT_NE(nullptr, file);
  // Of different lengths, so that a shorter value written over a longer one
  // without order leaves the longer one's tail behind.
  std::vector<std::string> values;
  for (int i = 0; i < kWriters; ++i)
    values.push_back(std::string((i + 1) * 256 * 1024, 'a' + i));
  std::string path = tree_.SystemPath("out/Debug/shared.txt");

  for (int round = 0; round < kRounds; ++round) {
    unlink(path.c_str());
    std::atomic<int> waiting{kWriters};
    std::vector<std::string> errors(kWriters);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
      threads.emplace_back([&, i] {
        Scope scope(setup_.settings());
        scope.SetSourceDir(SourceDir("//"));
        scope.SetValue("data", Value(nullptr, values[i]), nullptr);
        --waiting;
        while (waiting > 0) std::this_thread::yield();
        Err err;
        file->Evaluate(&scope, &err);
        if (err.has_error()) errors[i] = err.message();
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& error : errors) ASSERT_EQ("", error);

    std::string contents;
    ASSERT_TRUE(ReadWholeFile(path, &contents));
    bool whole = false;
    for (const std::string& value : values) whole = whole || contents == value;
    ASSERT_TRUE(whole) << "round " << round << ": " << contents.size()
                       << " bytes, starting with " << contents.substr(0, 1);
  }
}
