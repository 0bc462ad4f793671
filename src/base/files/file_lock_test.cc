#include "base/files/file_lock.h"

#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "base/files/scoped_temp_dir_test_util.h"
#include "gtest/gtest.h"

namespace {

// The lock is held by the process, so the holder here is a child process:
// it takes the lock, tells the test, and lets go when it ends.
TEST(FileLockTest, SecondHolderWaitsAndIsTold) {
  ScopedTempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.path() + "/lock";
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    bool locked = HoldExclusiveFileLock(path, nullptr, nullptr);
    char byte = locked ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    usleep(300 * 1000);
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  close(ready[0]);
  ASSERT_EQ('y', byte);

  int waits = 0;
  EXPECT_TRUE(HoldExclusiveFileLock(path, [&waits] { waits++; }, nullptr));
  EXPECT_EQ(1, waits);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileLockTest, UnopenableFileFails) {
  ScopedTempDir dir;
  ASSERT_TRUE(dir.ok());
  int error_number = 0;
  int waits = 0;
  EXPECT_FALSE(HoldExclusiveFileLock(dir.path() + "/missing/lock",
                                     [&waits] { waits++; }, &error_number));
  EXPECT_EQ(ENOENT, error_number);
  EXPECT_EQ(0, waits);
}

}  // namespace
