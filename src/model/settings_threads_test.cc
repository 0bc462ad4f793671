/*
 * Eight threads import one file through the same Settings, and the test checks that they share a
 * single record and that none is told of a loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/build_settings.h"
#include "model/settings.h"

namespace {

TEST(ImportManagerTest, ConcurrentImportersShareOneRecord) {
  BuildSettings build_settings;
  Settings settings(&build_settings, "");
  const SourceFile file("//shared.qbi");
  constexpr int kThreads = 8;
  // Sized up front so that each thread writes only its own element, without a lock.
  std::vector<ImportManager::ImportInfo*> infos(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; i++) {
    threads.emplace_back([&, i] {
      // Each thread has its own key, such as "3//shared.qbi", so overlapping imports are not
      // loops.
      std::string key = std::to_string(i) + file.value();
      bool in_progress = true;
      // Reached through const settings, as scopes and items reach it.
      const Settings& shared = settings;
      infos[i] = shared.import_manager().BeginImport(file, key, &in_progress);
      EXPECT_FALSE(in_progress);
      shared.import_manager().EndImport(key);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (ImportManager::ImportInfo* info : infos) EXPECT_EQ(infos[0], info);
  EXPECT_EQ(1u, settings.import_manager().GetImportedFiles().size());
}

}  // namespace
