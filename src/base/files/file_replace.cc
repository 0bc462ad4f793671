#include "base/files/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "base/path_util.h"

namespace {

// Opens a new file beside `path` that nobody else can have opened: the
// process id and a per-process count make the name unique across the
// writers of this process and of concurrent runs.
int OpenTemporaryFile(const std::string& path, std::string* temp_path) {
  static std::atomic<uint64_t> counter{0};
  std::string dir = PathDirName(path);
  // Bounded so that the name stays below the file system's limit however
  // long the file's own name is.
  std::string base = PathBaseName(path).substr(0, 100);
  for (int attempt = 0; attempt < 100; attempt++) {
    *temp_path = PathAppend(dir, "." + base + "." + std::to_string(getpid()) +
                                     "." + std::to_string(counter++) + ".tmp");
    int fd;
    do {
      fd = open(temp_path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t result = write(fd, contents.data() + done, contents.size() - done);
    if (result < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write that takes nothing without an error would loop for ever.
    if (result == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(result);
  }
  return true;
}

bool Fail(int error_number, const std::string& where, FileError* error,
          std::string* failed_path) {
  if (error) *error = FileErrorFromErrno(error_number);
  if (failed_path) *failed_path = where;
  return false;
}

}  // namespace

bool FileContentsEqual(std::string_view path, std::string_view contents) {
  std::string file(path);
  int fd;
  do {
    fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;

  struct stat info;
  bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<uint64_t>(info.st_size) == contents.size();
  char buffer[65536];
  size_t offset = 0;
  while (same && offset < contents.size()) {
    ssize_t result = read(fd, buffer, sizeof(buffer));
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0 || offset + static_cast<size_t>(result) > contents.size()) {
      same = false;
      break;
    }
    same = memcmp(buffer, contents.data() + offset,
                  static_cast<size_t>(result)) == 0;
    offset += static_cast<size_t>(result);
  }
  close(fd);
  return same;
}

bool ReplaceFile(std::string_view path, std::string_view contents,
                 ReplaceMode mode, bool* written, FileError* error,
                 std::string* failed_path) {
  if (written) *written = false;
  if (mode == ReplaceMode::kIfChanged && FileContentsEqual(path, contents))
    return true;

  std::string target(path);
  // A link is kept, and the file it points to replaced, so that a link the
  // user made to a generated file goes on working.
  struct stat info;
  if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[4096];
    if (realpath(target.c_str(), resolved)) target = resolved;
  }

  // A device or a pipe (an output named /dev/stdout, say) cannot be
  // replaced by renaming: renaming over it would put a plain file where the
  // device was. It takes the text as it comes.
  if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
      !S_ISDIR(info.st_mode)) {
    int fd;
    do {
      fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail(errno, std::string(path), error, failed_path);
    bool ok = WriteAll(fd, contents);
    int write_error = errno;
    close(fd);
    if (!ok) return Fail(write_error, std::string(path), error, failed_path);
    if (written) *written = true;
    return true;
  }

  std::string temp_path;
  int fd = OpenTemporaryFile(target, &temp_path);
  // The directory is made only when it is missing: the writers of a run
  // put thousands of files into far fewer directories, and looking at each
  // directory again for every file keeps them waiting on its lock.
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    std::string dir = PathDirName(target);
    FileError dir_error = kFileOk;
    if (!CreateDirectoryTree(dir, &dir_error)) {
      if (error) *error = dir_error;
      if (failed_path) *failed_path = dir;
      return false;
    }
    fd = OpenTemporaryFile(target, &temp_path);
  }
  if (fd < 0) return Fail(errno, std::string(path), error, failed_path);

  // The new file keeps the permissions of the one it replaces.
  if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    fchmod(fd, info.st_mode & 07777);

  bool ok = WriteAll(fd, contents);
  int write_error = errno;
  // Linux releases the descriptor even when close is interrupted; a failed
  // close can be the first report of a full disk.
  if (close(fd) < 0 && errno != EINTR && ok) {
    ok = false;
    write_error = errno;
  }
  if (ok && rename(temp_path.c_str(), target.c_str()) != 0) {
    ok = false;
    write_error = errno;
  }
  if (!ok) {
    unlink(temp_path.c_str());
    return Fail(write_error, std::string(path), error, failed_path);
  }
  if (written) *written = true;
  return true;
}
