/*
 * Resolves sixteen source sets on the main thread, then lets eight threads ask each of them for
 * its object files at once. What the threads note down is compared after all are joined, so a list
 * built twice or handed out half filled shows as a difference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lang/err.h"
#include "lang/output_file.h"
#include "lang/source_file.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

// Final targets written on several threads at once ask a source set for
// its object files together: all get the one list that was kept, whole.
TEST(TargetOutputsThreadsTest, FirstSourceOutputsAreKeptOnce) {
  TestWithScope setup;
  constexpr int kTargets = 16;
  std::vector<std::unique_ptr<Target>> targets;
  for (int i = 0; i < kTargets; i++) {
    targets.push_back(setup.MakeTarget("//lib" + std::to_string(i) + "/",
                                       "ss", OutputType::SourceSet));
    Target* target = targets.back().get();
    for (const char* name : {"a.cc", "b.cc", "sub/c.cc", "d.h", "e.c"}) {
      SourceFile file("//lib" + std::to_string(i) + "/" + name);
      target->sources().push_back(file);
      target->source_types_used().Set(file.kind());
    }
    Err err;
    ASSERT_TRUE(target->SetToolchain(setup.toolchain(), &err)) << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  constexpr int kThreads = 8;
  std::vector<std::vector<const std::vector<OutputFile>*>> seen(kThreads);
  std::vector<std::vector<std::string>> firsts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    // `t` is captured by value because the loop variable changes while the threads run. Each
    // thread appends only to its own slot of `seen` and `firsts`, sized beforehand, so no lock is
    // needed.
    threads.emplace_back([&, t] {
      for (const std::unique_ptr<Target>& target : targets) {
        const std::vector<OutputFile>& objects = target->FirstSourceOutputs();
        seen[t].push_back(&objects);
        firsts[t].push_back(objects.empty() ? "" : objects[0].value());
        // Five sources give four objects: the header d.h yields none.
        EXPECT_EQ(4u, objects.size());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 1; t < kThreads; t++) {
    // Compares addresses, so equal contents in separate lists would still fail.
    EXPECT_EQ(seen[0], seen[t]);
    EXPECT_EQ(firsts[0], firsts[t]);
  }
  EXPECT_EQ("obj/lib3/ss.a.o", firsts[0][3]);
}

}  // namespace
