/*
 * Checks descriptor ownership against the kernel: the tests open /dev/null and ask fcntl whether a
 * number is still open, so a missed or early close shows. A closed number is checked before
 * anything else is opened, because the kernel hands out the lowest free one again. The last test
 * closes a number twice and expects the process to end.
 */
#include "base/files/scoped_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "gtest/gtest.h"

namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

int OpenDevNull() {
  int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

}  // namespace

TEST(ScopedFileDescriptorTest, ClosesExactlyOnce) {
  int first = OpenDevNull();
  // Opened while the first is still open, so the numbers differ.
  int second = OpenDevNull();
  {
    ScopedFileDescriptor holder(first);
    EXPECT_EQ(first, holder.get());
    EXPECT_TRUE(holder.is_valid());

    // Taking the same descriptor again keeps it open.
    holder.Reset(first);
    EXPECT_TRUE(IsOpen(first));

    holder.Reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));

    ScopedFileDescriptor moved(std::move(holder));
    EXPECT_FALSE(holder.is_valid());
    EXPECT_EQ(second, moved.get());
  }
  EXPECT_FALSE(IsOpen(second));

  ScopedFileDescriptor empty;
  EXPECT_EQ(-1, empty.get());
  empty.Reset();  // Nothing to close.
}

TEST(ScopedFileDescriptorTest, ReleaseGivesUpOwnership) {
  int fd = OpenDevNull();
  {
    ScopedFileDescriptor holder(fd);
    EXPECT_EQ(fd, holder.Release());
    EXPECT_FALSE(holder.is_valid());
  }
  EXPECT_TRUE(IsOpen(fd));
  ScopedFileDescriptor::Close(fd);
  EXPECT_FALSE(IsOpen(fd));
}

TEST(ScopedFileDescriptorDeathTest, ClosingAClosedDescriptorIsAFailedCheck) {
  int fd = OpenDevNull();
  ScopedFileDescriptor::Close(fd);
  // The 43 is where Close builds its message in scoped_file.cc, so the pattern changes when that
  // statement moves.
  EXPECT_DEATH(ScopedFileDescriptor::Close(fd),
               "FATAL:scoped_file\\.cc\\(43\\)\\] Check failed: 0 == ret\\. : "
               "Bad file descriptor \\(9\\)");
}
