#include "util/pooled_file_replace.h"

#include "util/worker_pool.h"

namespace {

// Chunks handed to workers and not yet taken: enough to keep a comparison
// running on every worker, few enough that the kept text stays small beside
// the file.
constexpr size_t kChunksInFlight = 32;
// Texts below this size are gathered into a chunk rather than kept as they
// are: comparing a few bytes on a worker would cost more than copying them.
constexpr size_t kGatheredText = 4096;

}  // namespace

PooledFileReplace::PooledFileReplace(std::string_view path, ReplaceMode mode,
                                     WorkerPool* pool, size_t chunk_size)
    : file_(path, mode), pool_(pool), chunk_size_(chunk_size ? chunk_size : 1) {
  if (!pool_ || !file_.comparing()) differs_ = true;
}

PooledFileReplace::~PooledFileReplace() { WaitForRunning(); }

void PooledFileReplace::WaitForRunning() {
  std::unique_lock<std::mutex> lock(mutex_);
  compared_.wait(lock, [this] { return running_ == 0; });
}

void PooledFileReplace::Append(std::string_view text) {
  if (differs_) {
    file_.Append(text);
    return;
  }
  gathered_.append(text);
  offset_ += text.size();
  if (gathered_.size() >= chunk_size_) PostGathered();
}

void PooledFileReplace::Append(std::string* text) {
  if (differs_) {
    file_.Append(text);
    return;
  }
  if (text->size() < kGatheredText) {
    Append(std::string_view(*text));
    return;
  }
  // What was gathered before goes first, as a chunk of its own.
  if (!gathered_.empty()) PostGathered();
  if (differs_) {
    file_.Append(text);
    return;
  }
  gathered_.swap(*text);
  offset_ += gathered_.size();
  PostGathered();
}

void PooledFileReplace::PostGathered() {
  chunks_.emplace_back();
  Chunk& chunk = chunks_.back();
  chunk.offset = offset_ - gathered_.size();
  chunk.text.swap(gathered_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_++;
  }
  // The deque keeps its elements in place as chunks come and go at its
  // ends, and a chunk goes only once compared.
  pool_->PostTaskAhead([this, &chunk] {
    bool same = file_.MatchesAt(chunk.offset, chunk.text);
    std::lock_guard<std::mutex> lock(mutex_);
    chunk.done = true;
    chunk.same = same;
    running_--;
    compared_.notify_one();
  });
  TakeCompared(false);
}

void PooledFileReplace::TakeCompared(bool wait) {
  while (!chunks_.empty()) {
    Chunk& chunk = chunks_.front();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!chunk.done && !wait && chunks_.size() <= kChunksInFlight) return;
      compared_.wait(lock, [&chunk] { return chunk.done; });
    }
    if (!chunk.same) {
      WriteKept();
      return;
    }
    file_.AcceptMatched(chunk.text.size());
    chunks_.pop_front();
  }
}

void PooledFileReplace::WriteKept() {
  // The streamed replace stops reading the existing file once it writes,
  // and the kept text must stay put while workers read it.
  WaitForRunning();
  differs_ = true;
  for (Chunk& chunk : chunks_) {
    file_.Append(&chunk.text);
    std::string().swap(chunk.text);
  }
  chunks_.clear();
  file_.Append(&gathered_);
  std::string().swap(gathered_);
}

StreamedFileReplace* PooledFileReplace::Finish() {
  if (!differs_) {
    if (!gathered_.empty()) PostGathered();
    TakeCompared(true);
  }
  return &file_;
}
