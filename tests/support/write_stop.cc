// Preloaded (LD_PRELOAD) into qb by end-to-end checks to end the process in
// the middle of writing one chosen file, as a kill or a Ctrl-C aimed at that
// moment would.
//
// QB_STOP_AT names the file by its base name. The first write() or writev()
// into that file, or into a temporary file made for it beside it (".<name>.<n>.<n>.tmp"),
// puts half of its bytes into the file and then raises the signal numbered
// QB_STOP_SIGNAL (default SIGKILL).
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using WritevFunction = ssize_t (*)(int, const iovec*, int);

// The name a temporary file stands for, or the name itself.
std::string StandsFor(std::string name) {
  auto drop_suffix = [&name](bool digits) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string tail = name.substr(dot + 1);
    if (digits ? tail.empty() || tail.find_first_not_of("0123456789") !=
                                     std::string::npos
               : tail != "tmp")
      return false;
    name.erase(dot);
    return true;
  };
  std::string original = name;
  if (name.size() > 1 && name[0] == '.' && drop_suffix(false) &&
      drop_suffix(true) && drop_suffix(true)) {
    return name.substr(1);
  }
  return original;
}

bool IsChosenFile(int fd) {
  const char* chosen = getenv("QB_STOP_AT");
  if (!chosen || !*chosen) return false;
  char link[64];
  snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  ssize_t length = readlink(link, target, sizeof(target) - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  const char* slash = strrchr(target, '/');
  return StandsFor(slash ? slash + 1 : target) == chosen;
}

// Ends the process as the signal QB_STOP_SIGNAL (default SIGKILL) would.
[[noreturn]] void Stop() {
  const char* number = getenv("QB_STOP_SIGNAL");
  raise(number && *number ? atoi(number) : SIGKILL);
  _exit(99);  // A signal the process handles must not let it go on.
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  static WriteFunction real =
      reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  if (count > 0 && IsChosenFile(fd)) {
    real(fd, data, count / 2);
    Stop();
  }
  return real(fd, data, count);
}

extern "C" ssize_t writev(int fd, const iovec* parts, int count) {
  static WritevFunction real =
      reinterpret_cast<WritevFunction>(dlsym(RTLD_NEXT, "writev"));
  size_t total = 0;
  for (int i = 0; i < count; i++) total += parts[i].iov_len;
  if (total > 0 && IsChosenFile(fd)) {
    // Half of the bytes, from the front of the pieces.
    size_t left = total / 2;
    for (int i = 0; i < count && left > 0; i++) {
      size_t size = parts[i].iov_len < left ? parts[i].iov_len : left;
      iovec part = {parts[i].iov_base, size};
      real(fd, &part, 1);
      left -= size;
    }
    Stop();
  }
  return real(fd, parts, count);
}
