#include "base/files/scoped_file.h"

#include <errno.h>
#include <unistd.h>

#include "base/logging.h"

ScopedFileDescriptor::~ScopedFileDescriptor() { Reset(); }

// Moving hands the descriptor over; the source is left holding none.
ScopedFileDescriptor::ScopedFileDescriptor(
    ScopedFileDescriptor&& other) noexcept
    : fd_(other.Release()) {}

ScopedFileDescriptor& ScopedFileDescriptor::operator=(
    ScopedFileDescriptor&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

void ScopedFileDescriptor::Reset(int fd) {
  // Taking the descriptor already held must not close it under us.
  if (fd_ >= 0 && fd_ != fd) Close(fd_);
  fd_ = fd;
}

int ScopedFileDescriptor::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void ScopedFileDescriptor::Close(int fd) {
  int ret = close(fd);
  // Success and EINTR both count as closed: Linux releases the descriptor
  // even when close is interrupted, so a retry could close one that another
  // thread has just been given. Other failures (EIO, say) leave nothing to
  // recover. EBADF, though, means the descriptor was not open: someone closed
  // it twice or never owned it, which is a bug in the caller. It is reported
  // as the failed check it is, with the system's error text, and the process
  // ends.
  if (ret != 0 && errno == EBADF) {
    ErrnoLogLine(__FILE__, __LINE__, LogSeverity::kFatal).stream()
        << "Check failed: 0 == ret. ";
  }
}
