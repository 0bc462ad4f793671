#include "base/files/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <span>
#include <vector>

#include "base/path_util.h"

namespace {

// Opens a new file beside `path` that nobody else can have opened: the
// process id and a per-process count make the name unique across the
// writers of this process and of concurrent runs.
int OpenTemporaryFile(const std::string& path, std::string* temp_path) {
  static std::atomic<uint64_t> counter{0};
  // Asked once: a child forked later that wrote files would share it, and
  // O_EXCL then moves it on to a free name.
  static const std::string pid = std::to_string(getpid());
  std::string dir = PathDirName(path);
  // Bounded so that the name stays below the file system's limit however
  // long the file's own name is.
  std::string base = PathBaseName(path).substr(0, 100);
  for (int attempt = 0; attempt < 100; attempt++) {
    *temp_path = PathAppend(
        dir, "." + base + "." + pid + "." + std::to_string(counter++) + ".tmp");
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

// Writes the pieces of `parts` in turn, in as few calls as it can (a
// separator gathered before a large piece costs no write of its own),
// going on after short and interrupted writes; false with errno set on
// failure. Takes the pieces apart as they are written.
bool WriteAllParts(int fd, iovec* parts, size_t count) {
  iovec* next = parts;
  while (count > 0) {
    if (next->iov_len == 0) {
      next++;
      count--;
      continue;
    }
    ssize_t result =
        writev(fd, next, static_cast<int>(std::min<size_t>(count, IOV_MAX)));
    if (result < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write that takes nothing without an error would loop for ever.
    if (result == 0) {
      errno = ENOSPC;
      return false;
    }
    size_t done = static_cast<size_t>(result);
    while (count > 0 && done >= next->iov_len) {
      done -= next->iov_len;
      next++;
      count--;
    }
    if (count > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + done;
      next->iov_len -= done;
    }
  }
  return true;
}

bool WriteAll(int fd, std::string_view contents) {
  iovec part = {const_cast<char*>(contents.data()), contents.size()};
  return WriteAllParts(fd, &part, 1);
}

// WriteAll() of the pieces in order, in as few writes as they allow.
bool WriteAll(int fd, std::span<const std::string_view> pieces) {
  if (pieces.size() == 1) return WriteAll(fd, pieces[0]);
  std::vector<iovec> parts;
  parts.reserve(pieces.size());
  for (std::string_view piece : pieces)
    parts.push_back({const_cast<char*>(piece.data()), piece.size()});
  return WriteAllParts(fd, parts.data(), parts.size());
}

bool Fail(int error_number, const std::string& where, FileError* error,
          std::string* failed_path) {
  if (error) *error = FileErrorFromErrno(error_number);
  if (failed_path) *failed_path = where;
  return false;
}

// The file a replace of a path writes: the one a link there points to, so
// that a link the user made to a generated file goes on working, and what
// is there now.
struct ReplaceTarget {
  std::string path;
  bool exists = false;
  struct stat info = {};  // Of the file followed through a link, if any.

  // A device or a pipe (an output named /dev/stdout, say) cannot be
  // replaced by renaming: renaming over it would put a plain file where the
  // device was. It takes the text as it comes.
  bool written_in_place() const {
    return exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
  }
  // A plain file, whose permissions the new one keeps.
  bool regular() const { return exists && S_ISREG(info.st_mode); }
};

// The target of a replace of `path`. `known_missing` (an open found
// nothing there) spares the looks: in a fresh build directory that is most
// of the calls made for each file.
ReplaceTarget FindReplaceTarget(std::string_view path, bool known_missing) {
  ReplaceTarget target;
  target.path = std::string(path);
  if (known_missing) return target;
  struct stat entry;
  if (lstat(target.path.c_str(), &entry) != 0) {
    // Nothing there, not even a link: nothing to look at further.
    if (errno == ENOENT) return target;
  } else if (S_ISLNK(entry.st_mode)) {
    char resolved[4096];
    if (realpath(target.path.c_str(), resolved)) target.path = resolved;
  }
  target.exists = stat(target.path.c_str(), &target.info) == 0;
  return target;
}

// OpenTemporaryFile() beside `target`, making its directory when it is
// missing. The directory is made only then: the writers of a run put
// thousands of files into far fewer directories, and looking at each
// directory again for every file keeps them waiting on its lock. -1 at a
// failure, with `*dir_error` set when the directory could not be made.
int OpenTemporaryFileMakingDirectory(const std::string& target,
                                     std::string* temp_path,
                                     FileError* dir_error) {
  *dir_error = kFileOk;
  int fd = OpenTemporaryFile(target, temp_path);
  if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) return fd;
  if (!CreateMissingDirectoryTree(PathDirName(target), dir_error)) return -1;
  return OpenTemporaryFile(target, temp_path);
}

// FileContentsEqual(), telling through `*absent` whether nothing was found
// at `path`: no file, and no link either, or a link to nothing, which is
// replaced like a missing file.
bool ContentsEqual(std::string_view path,
                   std::span<const std::string_view> pieces, bool* absent) {
  *absent = false;
  std::string file(path);
  int fd;
  do {
    fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *absent = errno == ENOENT;
    return false;
  }

  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  struct stat info;
  bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<uint64_t>(info.st_size) == size;
  char buffer[65536];
  size_t offset = 0;
  // The piece that the next byte read is compared with, and its bytes
  // compared already.
  size_t piece = 0;
  size_t piece_offset = 0;
  while (same && offset < size) {
    ssize_t result = read(fd, buffer, sizeof(buffer));
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0 || offset + static_cast<size_t>(result) > size) {
      same = false;
      break;
    }
    size_t done = 0;
    while (same && done < static_cast<size_t>(result)) {
      if (piece_offset == pieces[piece].size()) {
        ++piece;
        piece_offset = 0;
        continue;
      }
      size_t length = std::min(static_cast<size_t>(result) - done,
                               pieces[piece].size() - piece_offset);
      same = memcmp(buffer + done, pieces[piece].data() + piece_offset,
                    length) == 0;
      done += length;
      piece_offset += length;
    }
    offset += static_cast<size_t>(result);
  }
  close(fd);
  return same;
}

}  // namespace

bool FileContentsEqual(std::string_view path, std::string_view contents) {
  bool absent;
  return ContentsEqual(path, {&contents, 1}, &absent);
}

bool ReplaceFile(std::string_view path, std::string_view contents,
                 ReplaceMode mode, bool* written, FileError* error,
                 std::string* failed_path) {
  return ReplaceFileFromPieces(path, {&contents, 1}, mode, written, error,
                               failed_path);
}

bool ReplaceFileFromPieces(std::string_view path,
                           std::span<const std::string_view> contents,
                           ReplaceMode mode, bool* written, FileError* error,
                           std::string* failed_path) {
  if (written) *written = false;
  bool absent = false;
  if (mode == ReplaceMode::kIfChanged && ContentsEqual(path, contents, &absent))
    return true;

  const ReplaceTarget target = FindReplaceTarget(path, absent);
  if (target.written_in_place()) {
    int fd;
    do {
      fd = open(target.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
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
  FileError dir_error;
  int fd =
      OpenTemporaryFileMakingDirectory(target.path, &temp_path, &dir_error);
  if (dir_error != kFileOk) {
    if (error) *error = dir_error;
    if (failed_path) *failed_path = PathDirName(target.path);
    return false;
  }
  if (fd < 0) return Fail(errno, std::string(path), error, failed_path);

  // The new file keeps the permissions of the one it replaces.
  if (target.regular()) fchmod(fd, target.info.st_mode & 07777);

  bool ok = WriteAll(fd, contents);
  int write_error = errno;
  // Linux releases the descriptor even when close is interrupted; a failed
  // close can be the first report of a full disk.
  if (close(fd) < 0 && errno != EINTR && ok) {
    ok = false;
    write_error = errno;
  }
  if (ok && rename(temp_path.c_str(), target.path.c_str()) != 0) {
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

namespace {

// Pieces are gathered up to this size before a write, and the existing file
// is read in pieces of it while comparing.
constexpr size_t kStreamBufferSize = 1 << 20;
// Pieces from this size on are written without going through the buffer.
constexpr size_t kStreamDirectWrite = 64 << 10;
// Writes of a new file end at multiples of this offset where the pieces
// allow: the page cache then takes each write in large blocks of memory
// instead of page by page. Written as they come, at whatever offsets the
// pieces end, a large new file costs about a fifth more.
constexpr uint64_t kStreamWriteAlign = 1 << 20;
// Storage of written pieces kept for the next gatherings.
constexpr size_t kStreamSpares = 2;
// A file growing past the buffer gets its disk space set aside this much at
// a time ahead of the writes: a write into space set aside skips the
// file system's per-block reservation, a fifth or so of writing a large new
// file.
constexpr uint64_t kStreamReserveStep = 16 << 20;

// Reads exactly `size` bytes at `offset`; false at an error or a file that
// ends before.
bool ReadAllAt(int fd, uint64_t offset, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t result =
        pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) {
      if (result == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(result);
  }
  return true;
}

}  // namespace

StreamedFileReplace::StreamedFileReplace(std::string_view path,
                                         ReplaceMode mode)
    : path_(path) {
  const ReplaceTarget target = FindReplaceTarget(path, false);
  target_ = target.path;
  if (target.written_in_place()) {
    do {
      fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
      SetFailed(errno, path_);
      return;
    }
    state_ = State::kDevice;
    return;
  }
  if (target.regular()) old_mode_ = target.info.st_mode & 07777;
  if (mode == ReplaceMode::kIfChanged && target.regular()) {
    do {
      old_fd_ = open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    } while (old_fd_ < 0 && errno == EINTR);
    struct stat info;
    if (old_fd_ >= 0 && fstat(old_fd_, &info) == 0 && S_ISREG(info.st_mode)) {
      old_size_ = static_cast<uint64_t>(info.st_size);
      state_ = State::kComparing;
      return;
    }
    // Unreadable: it cannot be known to hold the text, so it is replaced.
    if (old_fd_ >= 0) close(old_fd_);
    old_fd_ = -1;
  }
  StartWriting();
}

StreamedFileReplace::~StreamedFileReplace() {
  bool remove = state_ == State::kWriting;
  CloseFiles();
  if (remove) unlink(temp_path_.c_str());
}

void StreamedFileReplace::CloseFiles() {
  if (old_fd_ >= 0) close(old_fd_);
  old_fd_ = -1;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void StreamedFileReplace::SetFailed(int error_number,
                                    const std::string& where) {
  bool remove = state_ == State::kWriting;
  CloseFiles();
  if (remove) unlink(temp_path_.c_str());
  pending_.clear();
  pending_front_ = 0;
  pending_size_ = 0;
  gathering_ = false;
  spares_.clear();
  error_ = FileErrorFromErrno(error_number);
  failed_path_ = where;
  state_ = State::kFailed;
}

bool StreamedFileReplace::WritePending(uint64_t size, std::string_view more) {
  const uint64_t end = written_ + size + more.size();
  if (state_ == State::kWriting && reserve_ && end > reserved_ &&
      end > kStreamBufferSize) {
    // Only a help: where the file system cannot set space aside, or the disk
    // is full, the write itself says so.
    uint64_t reserve = end - reserved_ + kStreamReserveStep;
    if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_),
                  static_cast<off_t>(reserve)) == 0) {
      reserved_ += reserve;
    } else {
      reserve_ = false;
    }
  }
  std::vector<iovec> parts;
  uint64_t left = size;
  size_t skip = pending_front_;
  for (std::string& piece : pending_) {
    if (left == 0) break;
    size_t count =
        static_cast<size_t>(std::min<uint64_t>(piece.size() - skip, left));
    parts.push_back({piece.data() + skip, count});
    left -= count;
    skip = 0;
  }
  if (!more.empty())
    parts.push_back({const_cast<char*>(more.data()), more.size()});
  if (!WriteAllParts(fd_, parts.data(), parts.size())) return false;
  written_ = end;

  pending_size_ -= size;
  for (left = size; left > 0;) {
    std::string& front = pending_.front();
    const size_t unwritten = front.size() - pending_front_;
    if (unwritten > left) {
      pending_front_ += static_cast<size_t>(left);
      break;
    }
    left -= unwritten;
    pending_front_ = 0;
    if (spares_.size() < kStreamSpares) {
      front.clear();
      spares_.push_back(std::move(front));
    }
    pending_.pop_front();
  }
  // A piece partly written takes no more text: it goes once the rest is
  // written.
  if (pending_.empty() || pending_front_ > 0) gathering_ = false;
  return true;
}

void StreamedFileReplace::WriteAligned() {
  const uint64_t end = written_ + pending_size_;
  const uint64_t aligned = end - end % kStreamWriteAlign;
  if (aligned <= written_) return;
  if (!WritePending(aligned - written_)) SetFailed(errno, path_);
}

void StreamedFileReplace::StartWriting() {
  FileError dir_error;
  fd_ = OpenTemporaryFileMakingDirectory(target_, &temp_path_, &dir_error);
  if (dir_error != kFileOk) {
    SetFailed(0, PathDirName(target_));
    error_ = dir_error;
    return;
  }
  if (fd_ < 0) {
    SetFailed(errno, path_);
    return;
  }
  state_ = State::kWriting;
  if (old_mode_) fchmod(fd_, old_mode_);

  // What matched is copied from the file it matched, since the pieces
  // themselves were not kept.
  std::string piece;
  for (uint64_t offset = 0; offset < matched_; offset += piece.size()) {
    piece.resize(static_cast<size_t>(
        std::min<uint64_t>(kStreamBufferSize, matched_ - offset)));
    if (!ReadAllAt(old_fd_, offset, piece.data(), piece.size()) ||
        !WritePending(0, piece)) {
      SetFailed(errno, path_);
      return;
    }
  }
  if (old_fd_ >= 0) close(old_fd_);
  old_fd_ = -1;
}

bool StreamedFileReplace::Flush() {
  if (pending_size_ == 0) return true;
  bool ok = WritePending(pending_size_);
  if (!ok) SetFailed(errno, path_);
  return ok;
}

bool StreamedFileReplace::TakesWrite(std::string_view text) {
  if (state_ == State::kComparing) {
    if (MatchesAt(matched_, text)) {
      matched_ += text.size();
      return false;
    }
    StartWriting();
  }
  return state_ == State::kWriting || state_ == State::kDevice;
}

void StreamedFileReplace::Append(std::string_view text) {
  if (!TakesWrite(text) || text.empty()) return;
  // A large piece goes out at once: copying it to write it later would
  // cost more than the write it saves.
  if (text.size() >= kStreamDirectWrite) {
    if (!WritePending(pending_size_, text)) SetFailed(errno, path_);
    return;
  }
  if (!gathering_) {
    // Storage of a piece written before, so that the separators between
    // large pieces, each gathered on its own, cost no allocation.
    pending_.emplace_back();
    if (!spares_.empty()) {
      pending_.back().swap(spares_.back());
      spares_.pop_back();
    }
    gathering_ = true;
  }
  pending_.back().append(text);
  pending_size_ += text.size();
  WriteAligned();
}

void StreamedFileReplace::Append(std::string* text) {
  if (text->size() < kStreamDirectWrite) {
    Append(std::string_view(*text));
    return;
  }
  if (!TakesWrite(*text)) return;
  // Kept as it is, so that it can go out with what follows up to an
  // aligned offset.
  pending_.emplace_back().swap(*text);
  pending_size_ += pending_.back().size();
  gathering_ = false;
  WriteAligned();
}

bool StreamedFileReplace::MatchesAt(uint64_t offset,
                                    std::string_view text) const {
  if (state_ != State::kComparing || offset > old_size_ ||
      old_size_ - offset < text.size())
    return false;
  char piece[65536];
  for (size_t done = 0; done < text.size();) {
    size_t size = std::min(sizeof(piece), text.size() - done);
    if (!ReadAllAt(old_fd_, offset + done, piece, size) ||
        memcmp(piece, text.data() + done, size) != 0)
      return false;
    done += size;
  }
  return true;
}

void StreamedFileReplace::AcceptMatched(uint64_t size) {
  if (state_ == State::kComparing) matched_ += size;
}

bool StreamedFileReplace::Commit(bool* written, FileError* error,
                                 std::string* failed_path) {
  if (written) *written = false;
  if (state_ == State::kComparing) {
    if (matched_ == old_size_) {
      CloseFiles();
      state_ = State::kDone;
      return true;
    }
    // The new text is a beginning of the old one.
    StartWriting();
  }
  if (state_ == State::kWriting || state_ == State::kDevice) Flush();
  if (state_ == State::kDevice) {
    CloseFiles();
    state_ = State::kDone;
    if (written) *written = true;
    return true;
  }
  if (state_ == State::kWriting) {
    // Linux releases the descriptor even when close is interrupted; a
    // failed close can be the first report of a full disk.
    // Space set aside past the end is given back: truncating to the size
    // the file already has releases it. The text itself is whole either
    // way, so a failure here costs only that space.
    if (reserved_ > written_)
      (void)!ftruncate(fd_, static_cast<off_t>(written_));
    int fd = fd_;
    fd_ = -1;
    if (close(fd) < 0 && errno != EINTR) {
      SetFailed(errno, path_);
    } else if (rename(temp_path_.c_str(), target_.c_str()) != 0) {
      SetFailed(errno, path_);
    } else {
      state_ = State::kDone;
      if (written) *written = true;
      return true;
    }
  }
  if (state_ == State::kFailed) {
    if (error) *error = error_;
    if (failed_path) *failed_path = failed_path_;
  }
  return false;
}
