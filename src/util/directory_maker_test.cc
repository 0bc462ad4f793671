#include "util/directory_maker.h"

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/files/file_util.h"
#include "base/files/scoped_temp_dir_test_util.h"
#include "gtest/gtest.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Asks for `path` often enough to wake the maker's thread, which waits for a
// few requests before it looks at them.
void AddBatch(DirectoryMaker* maker, const std::string& path) {
  for (int i = 0; i < 16; i++) maker->Add(path);
}

// Asks for `path` until the maker's thread has made it, generously: the
// thread takes whatever has gathered when it wakes, so the last few asked
// for may wait for more to come.
bool AddUntilMade(DirectoryMaker* maker, const std::string& path) {
  for (int i = 0; i < 30000; i++) {
    maker->Add(path);
    if (IsDirectory(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Asked from several threads at once, for directories side by side, deep
// ones and the same one again, every directory gets made; one that cannot
// be (a file is in the way) is skipped without a word and holds up none
// after it.
TEST(DirectoryMakerTest, MakesWhatIsAskedFromAnyThread) {
  ScopedTempDir temp;
  ASSERT_TRUE(temp.ok());
  const std::string dir = temp.path();
  ASSERT_EQ(1, WriteFileBytes(dir + "/file", "x", 1));

  DirectoryMaker maker;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&maker, &dir, t] {
      for (int i = 0; i < 50; i++) {
        std::string name = std::to_string(t) + "_" + std::to_string(i);
        maker.Add(dir + "/obj/libs/" + name);
        maker.Add(dir + "/obj/libs/" + name);
        maker.Add(dir + "/file/" + name);
        maker.Add(dir + "/deep/" + name + "/a/b/c");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(AddUntilMade(&maker, dir + "/last"));
  maker.Stop();

  for (int t = 0; t < 4; t++) {
    for (int i = 0; i < 50; i++) {
      std::string name = std::to_string(t) + "_" + std::to_string(i);
      EXPECT_TRUE(IsDirectory(dir + "/obj/libs/" + name)) << name;
      EXPECT_TRUE(IsDirectory(dir + "/deep/" + name + "/a/b/c")) << name;
    }
  }
  struct stat info;
  ASSERT_EQ(0, stat((dir + "/file").c_str(), &info));
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

// Stopped, it makes nothing more: what was still asked for is dropped and
// later requests are ignored, so nothing is made behind the caller's back
// once it goes on. A maker never asked starts no thread and stops at once.
TEST(DirectoryMakerTest, StopsForGood) {
  ScopedTempDir temp;
  ASSERT_TRUE(temp.ok());
  const std::string dir = temp.path();
  { DirectoryMaker unused; }

  DirectoryMaker maker;
  ASSERT_TRUE(AddUntilMade(&maker, dir + "/first"));
  maker.Stop();
  AddBatch(&maker, dir + "/after");
  maker.Stop();
  EXPECT_FALSE(IsDirectory(dir + "/after"));
}

// In a build directory made before, the directories asked for first all
// exist: the maker then stops taking requests, and makes none of the later
// ones (their writers make them as they always could).
TEST(DirectoryMakerTest, RetiresInADirectoryMadeBefore) {
  ScopedTempDir temp;
  ASSERT_TRUE(temp.ok());
  const std::string dir = temp.path();
  std::vector<std::string> made;
  for (int i = 0; i < 40; i++) {
    made.push_back(dir + "/old" + std::to_string(i));
    ASSERT_TRUE(CreateDirectoryTree(made.back(), nullptr));
  }

  // Asked for again and again, as a thread that took fewer than the
  // retiring count at once may wait for more requests.
  DirectoryMaker maker;
  for (int i = 0; i < 30000 && maker.accepting(); i++) {
    maker.Add(made[i % made.size()]);
    if (i % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(maker.accepting());
  AddBatch(&maker, dir + "/new");
  maker.Stop();
  EXPECT_FALSE(IsDirectory(dir + "/new"));

  // One missing among the first keeps it going.
  DirectoryMaker fresh;
  fresh.Add(dir + "/missing");
  for (const std::string& path : made) fresh.Add(path);
  EXPECT_TRUE(AddUntilMade(&fresh, dir + "/later"));
  EXPECT_TRUE(IsDirectory(dir + "/missing"));
  EXPECT_TRUE(fresh.accepting());
}

}  // namespace
