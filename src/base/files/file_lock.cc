#include "base/files/file_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool Lock(int fd, int operation) {
  int result;
  do {
    result = flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

bool HoldExclusiveFileLock(const std::string& path,
                           const std::function<void()>& on_wait,
                           int* error_number) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (error_number) *error_number = errno;
    return false;
  }
  if (!Lock(fd, LOCK_EX | LOCK_NB)) {
    if (errno == EWOULDBLOCK) {
      if (on_wait) on_wait();
      if (Lock(fd, LOCK_EX)) return true;
    }
    if (error_number) *error_number = errno;
    close(fd);
    return false;
  }
  // The descriptor stays open, and the lock held, until the process ends;
  // close-on-exec keeps child processes from holding it longer.
  return true;
}
