/*
 * Has eight threads ask one config for its flag texts at the same time, through separate path
 * writers with equal settings, and checks that they get one shared object with the right text.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/build_path_writer.h"
#include "model/compiler_flags.h"
#include "model/config.h"
#include "model/config_test_util.h"
#include "model/test_with_scope.h"

namespace {

TEST(CompileFlagTextsThreadsTest, WritersShareOneCopyOfAConfigsTexts) {
  TestWithScope setup;
  TestConfigs configs(&setup);
  const Config* config =
      configs
          .MakeConfig("shared",
                      [](ConfigValues* values) {
                        values->defines() = {"A=1", "B=x y"};
                        values->include_dirs() = {SourceDir("//inc/")};
                        values->cflags() = {"-O2"};
                      })
          .ptr;
  constexpr int kThreads = 8;
  std::vector<const CompileFlagTexts*> kept(kThreads);
  std::vector<std::string> defines(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; i++) {
    threads.emplace_back([&, i] {
      // Each writer has a path writer of its own with the same settings.
      BuildPathWriter writer(setup.build_settings()->build_dir(), "/src",
                             EscapingMode::NinjaCommand);
      // Each thread writes just its own slots, which are read after the joins, so the test needs
      // no lock of its own.
      kept[i] = config->CompileFlagTextsFor(writer);
      if (kept[i]) defines[i] = kept[i]->defines;
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_NE(nullptr, kept[0]);
  for (int i = 0; i < kThreads; i++) {
    // Comparing addresses rather than text shows that one copy was kept for the eight writers.
    EXPECT_EQ(kept[0], kept[i]);
    EXPECT_EQ(" -DA=1 -DB=x\\$ y", defines[i]);
  }
  EXPECT_EQ(" -I../../inc", kept[0]->include_dirs);
}

}  // namespace
