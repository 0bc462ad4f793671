#include "base/files/file_util.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "base/path_util.h"

namespace {

// Text that names the parent directory however it is padded: only dots and
// whitespace, with at least two dots in a row.
bool IsParentReference(const std::string& component) {
  if (component.find("..") == std::string::npos) return false;
  return component.find_first_not_of(". \t\n\r") == std::string::npos;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

const char* FileErrorName(FileError error) {
  switch (error) {
    case kFileOk:
      return "FILE_OK";
    case kFileErrorFailed:
      return "FILE_ERROR_FAILED";
    case kFileErrorInUse:
      return "FILE_ERROR_IN_USE";
    case kFileErrorExists:
      return "FILE_ERROR_EXISTS";
    case kFileErrorNotFound:
      return "FILE_ERROR_NOT_FOUND";
    case kFileErrorAccessDenied:
      return "FILE_ERROR_ACCESS_DENIED";
    case kFileErrorTooManyOpened:
      return "FILE_ERROR_TOO_MANY_OPENED";
    case kFileErrorNoMemory:
      return "FILE_ERROR_NO_MEMORY";
    case kFileErrorNoSpace:
      return "FILE_ERROR_NO_SPACE";
    case kFileErrorNotADirectory:
      return "FILE_ERROR_NOT_A_DIRECTORY";
    case kFileErrorInvalidOperation:
      return "FILE_ERROR_INVALID_OPERATION";
    case kFileErrorSecurity:
      return "FILE_ERROR_SECURITY";
    case kFileErrorAbort:
      return "FILE_ERROR_ABORT";
    case kFileErrorNotAFile:
      return "FILE_ERROR_NOT_A_FILE";
    case kFileErrorNotEmpty:
      return "FILE_ERROR_NOT_EMPTY";
    case kFileErrorInvalidUrl:
      return "FILE_ERROR_INVALID_URL";
    case kFileErrorIo:
      return "FILE_ERROR_IO";
  }
  return "";
}

FileError FileErrorFromErrno(int error_number) {
  switch (error_number) {
    case EPERM:
    case EACCES:
    case EISDIR:
    case EROFS:
      return kFileErrorAccessDenied;
    case ENOENT:
      return kFileErrorNotFound;
    case EIO:
      return kFileErrorIo;
    case ENOMEM:
      return kFileErrorNoMemory;
    case EBUSY:
    case ETXTBSY:
      return kFileErrorInUse;
    case EEXIST:
      return kFileErrorExists;
    case ENOTDIR:
      return kFileErrorNotADirectory;
    case ENFILE:
    case EMFILE:
      return kFileErrorTooManyOpened;
    case ENOSPC:
      return kFileErrorNoSpace;
    default:
      return kFileErrorFailed;
  }
}

std::string MakeAbsolutePath(std::string_view path) {
  std::string input(path);
  char buffer[PATH_MAX];
  if (!realpath(input.c_str(), buffer)) return std::string();
  return std::string(buffer);
}

bool CreateDirectoryTree(std::string_view path, FileError* error) {
  std::string dir(path);
  if (IsDirectory(dir)) return true;
  return CreateMissingDirectoryTree(dir, error);
}

bool CreateMissingDirectoryTree(std::string_view path, FileError* error) {
  // Downward first, climbing only where a parent is missing: a failed mkdir
  // costs no more than a stat and takes no lock, while looking at every
  // level from the root on each call makes writers on many threads queue
  // on the kernel's lock of the directories near the root.
  struct Level {
    std::string path;
    bool parent_made = false;  // Climbed from once: no second time.
  };
  std::vector<Level> levels;
  levels.push_back({std::string(path)});
  while (!levels.empty()) {
    Level& level = levels.back();
    if (mkdir(level.path.c_str(), 0700) == 0) {
      levels.pop_back();
      if (!levels.empty()) levels.back().parent_made = true;
      continue;
    }
    int mkdir_error = errno;
    if ((mkdir_error == ENOENT || mkdir_error == ENOTDIR) &&
        !level.parent_made) {
      std::string parent = PathDirName(level.path);
      if (parent != level.path) {
        levels.push_back({std::move(parent)});
        continue;
      }
    }
    // Another process may have made it in the meantime.
    if (IsDirectory(level.path)) {
      levels.pop_back();
      if (!levels.empty()) levels.back().parent_made = true;
      continue;
    }
    if (error) *error = FileErrorFromErrno(mkdir_error);
    return false;
  }
  return true;
}

int32_t WriteFileBytes(std::string_view path, const char* data, int32_t size) {
  std::string file_name(path);
  int fd;
  // Close-on-exec so that a child process started on another thread meanwhile
  // does not keep the file open.
  do {
    fd =
        open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;

  int32_t written = 0;
  while (written < size) {
    ssize_t result = write(fd, data + written, size - written);
    if (result < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return -1;
    }
    written += static_cast<int32_t>(result);
  }

  // Linux releases the descriptor even when close is interrupted.
  if (close(fd) < 0 && errno != EINTR) return -1;
  return size;
}

bool ReadWholeFile(std::string_view path, std::string* contents) {
  if (contents) contents->clear();

  if (path.find("..") != std::string_view::npos) {
    std::vector<std::string> components;
    PathComponents(path, &components);
    for (const std::string& component : components) {
      if (IsParentReference(component)) {
        errno = 0;
        return false;
      }
    }
  }

  // Plain descriptor calls: a stdio stream would add a heap block and a
  // buffer per file, a second fstat, an extra read through its buffer, and
  // a lock every thread of the process shares, taken twice per file.
  std::string file_name(path);
  int fd;
  do {
    fd = open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;

  // The size is only a hint: files such as those of /proc report 0.
  size_t chunk = 65536;
  struct stat info;
  if (fstat(fd, &info) == 0 && info.st_size > 0)
    chunk = static_cast<size_t>(info.st_size) + 1;

  std::string buffer;
  size_t length = 0;
  bool ok = true;
  int read_error = 0;
  for (;;) {
    buffer.resize(length + chunk);
    ssize_t got = read(fd, &buffer[length], chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      read_error = errno;
      break;
    }
    if (got == 0) break;
    length += static_cast<size_t>(got);
    // A short read is not yet the end: only a read of nothing is.
    if (static_cast<size_t>(got) == chunk) chunk = 65536;
    else chunk -= static_cast<size_t>(got);
  }
  close(fd);
  if (!ok) errno = read_error;

  if (contents) {
    buffer.resize(length);
    *contents = std::move(buffer);
  }
  return ok;
}

bool IsSpecialFile(std::string_view path) {
  struct stat info;
  if (stat(std::string(path).c_str(), &info) != 0) return false;
  return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}
