#ifndef UTIL_POOLED_FILE_REPLACE_H_
#define UTIL_POOLED_FILE_REPLACE_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "base/files/file_replace.h"

class WorkerPool;

// A StreamedFileReplace whose comparison with the existing file runs on the
// workers of a pool, so that the thread handing over the pieces of a large
// file that has not changed only gathers them. The pieces are kept, a
// bounded number of chunks at a time, until their chunk is found to match;
// from the first chunk that does not, they are written as the streamed
// replace writes them. What ends up on disk, and when the file is left
// untouched, is the same as with the streamed replace alone. Not
// thread-safe; never from a task of `pool`.
class PooledFileReplace {
 public:
  // Without a pool the pieces go straight to the streamed replace. Chunks
  // are compared once `chunk_size` bytes have gathered.
  PooledFileReplace(std::string_view path, ReplaceMode mode, WorkerPool* pool,
                    size_t chunk_size = 256 << 10);
  // Waits for the comparisons still running.
  ~PooledFileReplace();

  PooledFileReplace(const PooledFileReplace&) = delete;
  PooledFileReplace& operator=(const PooledFileReplace&) = delete;

  // Adds `text` to the end of the new contents.
  void Append(std::string_view text);
  // The same, keeping a large text by swapping it out of `*text` instead of
  // copying it.
  void Append(std::string* text);

  // Whether a failure has happened so far.
  bool failed() const { return file_.failed(); }

  // Waits for every comparison and hands over what is left, ready for
  // Commit(). Once only, after the last Append().
  StreamedFileReplace* Finish();

 private:
  struct Chunk {
    uint64_t offset = 0;
    std::string text;
    bool done = false;  // Compared.
    bool same = false;  // Found in the existing file.
  };

  // Hands the chunk being gathered to a worker.
  void PostGathered();
  // Takes the compared chunks at the front; with `wait`, every chunk.
  void TakeCompared(bool wait);
  // Sends the kept pieces to be written, after the first difference.
  void WriteKept();
  void WaitForRunning();

  StreamedFileReplace file_;
  WorkerPool* pool_;
  const size_t chunk_size_;
  bool differs_ = false;      // A chunk did not match: pieces are written.
  uint64_t offset_ = 0;       // Bytes taken while comparing.
  std::string gathered_;      // Starts at `offset_` - its size.
  std::deque<Chunk> chunks_;  // Handed to workers, in order.
  std::mutex mutex_;
  std::condition_variable compared_;
  size_t running_ = 0;
};

#endif  // UTIL_POOLED_FILE_REPLACE_H_
