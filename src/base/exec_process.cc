#include "base/exec_process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "base/command_line.h"
#include "base/files/scoped_file.h"
#include "base/logging.h"

namespace {

// The remapper a real child uses: plain system calls.
class SystemFdRemapper : public FdRemapper {
 public:
  bool Duplicate(int* result, int fd) override {
    int duplicate;
    do {
      duplicate = dup(fd);
    } while (duplicate < 0 && errno == EINTR);
    if (duplicate < 0) return false;
    *result = duplicate;
    return true;
  }

  bool Remap(int source, int destination) override {
    int result;
    do {
      result = dup2(source, destination);
    } while (result < 0 && errno == EINTR);
    return result >= 0;
  }

  void Close(int fd) override { close(fd); }
};

// Reads one chunk of a child's output into |out|. False once the stream has
// ended: end of file, or a read error other than EAGAIN.
bool ReadChunk(int fd, std::string* out) {
  char buffer[256];
  ssize_t got;
  do {
    got = read(fd, buffer, sizeof(buffer));
  } while (got < 0 && errno == EINTR);
  if (got > 0) {
    out->append(buffer, static_cast<size_t>(got));
    return true;
  }
  if (got == 0) return false;
  return errno == EAGAIN;
}

// What the child needs after fork, prepared before it: between fork and
// exec it must not allocate, since another thread may have held the heap's
// lock.
struct ChildLaunch {
  std::vector<std::string> args;
  std::vector<char*> argv;
  std::string directory;
};

void PrepareChildLaunch(const CommandLine& command_line,
                        std::string_view startup_dir, ChildLaunch* launch) {
  launch->args = command_line.argv();
  for (std::string& arg : launch->args) launch->argv.push_back(arg.data());
  launch->argv.push_back(nullptr);
  launch->directory = std::string(startup_dir);
}

// A pipe whose ends are close-on-exec, so that a child started meanwhile by
// another thread does not inherit them and hold the pipe open. dup2 clears
// the flag on the copies our own child gets as 1 and 2.
bool OpenPipe(ScopedFileDescriptor* read_end, ScopedFileDescriptor* write_end) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  read_end->Reset(ends[0]);
  write_end->Reset(ends[1]);
  return true;
}

// The child's side after fork: puts the pipes' write ends on 1 and 2 and
// /dev/null on 0, enters the directory and runs the program. Exits 127 when
// any step fails.
[[noreturn]] void RunChild(const ChildLaunch& launch,
                           std::vector<FdRemapEntry>* entries,
                           FdRemapper* remapper) {
  // Write-only, so a child that reads its input fails at once instead of
  // waiting or seeing an end of file.
  int dev_null = open("/dev/null", O_WRONLY);
  if (dev_null < 0) _exit(127);
  (*entries)[2].source = dev_null;
  if (!PerformInjectiveMultimapDestructive(entries, remapper)) _exit(127);
  // An end that already sat on its target descriptor was not duplicated,
  // so it still carries close-on-exec.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC))
      fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
  }
  // Running in some other directory than the one asked for could make the
  // program read or write the wrong files, so it is not started at all.
  if (chdir(launch.directory.c_str()) != 0) _exit(127);
  execvp(launch.argv[0], launch.argv.data());
  _exit(127);
}

// Reads both streams of the child until each has ended, or until select
// fails.
void ReadBothStreams(int out_fd, int err_fd, std::string* std_out,
                     std::string* std_err) {
  bool out_open = true;
  bool err_open = true;
  while (out_open || err_open) {
    fd_set readable;
    FD_ZERO(&readable);
    int max_fd = -1;
    if (out_open) {
      FD_SET(out_fd, &readable);
      max_fd = std::max(max_fd, out_fd);
    }
    if (err_open) {
      FD_SET(err_fd, &readable);
      max_fd = std::max(max_fd, err_fd);
    }
    int ready;
    do {
      ready = select(max_fd + 1, &readable, nullptr, nullptr, nullptr);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) break;
    if (out_open && FD_ISSET(out_fd, &readable))
      out_open = ReadChunk(out_fd, std_out);
    if (err_open && FD_ISSET(err_fd, &readable))
      err_open = ReadChunk(err_fd, std_err);
  }
}

// Waits for `pid`; true with its exit status when it ended normally.
bool WaitForChild(pid_t pid, int32_t* exit_code) {
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    ErrnoLogLine(__FILE__, __LINE__, LogSeverity::kError).stream() << "waitpid";
    return false;
  }
  if (!WIFEXITED(status)) return false;
  *exit_code = WEXITSTATUS(status);
  return true;
}

}  // namespace

FdRemapper::~FdRemapper() = default;

bool ExecProcess(const CommandLine& command_line, std::string_view startup_dir,
                 std::string* std_out, std::string* std_err,
                 int32_t* exit_code) {
  *exit_code = 1;

  ChildLaunch launch;
  PrepareChildLaunch(command_line, startup_dir, &launch);

  ScopedFileDescriptor out_read;
  ScopedFileDescriptor out_write;
  if (!OpenPipe(&out_read, &out_write)) return false;
  ScopedFileDescriptor err_read;
  ScopedFileDescriptor err_write;
  if (!OpenPipe(&err_read, &err_write)) return false;

  // select cannot watch descriptors past its fixed set size.
  if (out_read.get() >= FD_SETSIZE || err_read.get() >= FD_SETSIZE)
    return false;

  std::vector<FdRemapEntry> entries = {
      {out_write.get(), STDOUT_FILENO, true},
      {err_write.get(), STDERR_FILENO, true},
      {-1, STDIN_FILENO, true},
  };
  SystemFdRemapper remapper;

  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) RunChild(launch, &entries, &remapper);

  out_write.Reset();
  err_write.Reset();
  ReadBothStreams(out_read.get(), err_read.get(), std_out, std_err);
  // Should the reading have stopped early, a child blocked on a full pipe
  // gets an error instead of waiting for us forever.
  out_read.Reset();
  err_read.Reset();

  return WaitForChild(pid, exit_code);
}

namespace {

constexpr size_t kMaxExtraFds = 16;
constexpr char kExtraFdsOverflow[] =
    "PerformInjectiveMultimapDestructive overflowed extra_fds. Leaking file "
    "descriptors!\n";

// Writes straight to descriptor 2: no buffering, no allocation, no lock.
void WriteToStandardError(const char* text, size_t length) {
  while (length > 0) {
    ssize_t written = write(STDERR_FILENO, text, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text += written;
    length -= static_cast<size_t>(written);
  }
}

}  // namespace

bool PerformInjectiveMultimapDestructive(std::vector<FdRemapEntry>* entries,
                                         FdRemapper* remapper) {
  int extra_fds[kMaxExtraFds];
  size_t extra_count = 0;
  std::vector<FdRemapEntry>& list = *entries;

  for (size_t i = 0; i < list.size(); ++i) {
    FdRemapEntry& entry = list[i];
    bool is_identity = entry.source == entry.destination;
    int temp = -1;
    for (size_t j = i + 1; j < list.size(); ++j) {
      FdRemapEntry& later = list[j];
      // Our destination is still needed as a later source: keep a copy.
      if (!is_identity && entry.destination == later.source) {
        if (temp < 0) {
          if (!remapper->Duplicate(&temp, entry.destination)) return false;
          if (extra_count < kMaxExtraFds) {
            extra_fds[extra_count++] = temp;
          } else {
            WriteToStandardError(kExtraFdsOverflow,
                                 sizeof(kExtraFdsOverflow) - 1);
          }
        }
        later.source = temp;
        later.close_source = false;
      }
      // A later move either overwrites our source (so no close is needed) or
      // reads it too (so the last reader closes it).
      if (entry.close_source && entry.source == later.destination) {
        entry.close_source = false;
      } else if (entry.close_source && entry.source == later.source) {
        entry.close_source = false;
        later.close_source = true;
      }
    }

    if (!is_identity) {
      if (!remapper->Remap(entry.source, entry.destination)) return false;
      if (entry.close_source) remapper->Close(entry.source);
    }
  }

  for (size_t i = 0; i < extra_count; ++i) remapper->Close(extra_fds[i]);
  return true;
}
