#include "model/shared_list_walk.h"

#include <mutex>

ScopedSharedListScratch::ScopedSharedListScratch(SharedListScratch* shared)
    : scratch_(shared) {
  while (scratch_->lent) {
    if (!scratch_->nested)
      scratch_->nested = std::make_unique<SharedListScratch>();
    scratch_ = scratch_->nested.get();
  }
  scratch_->lent = true;
}

ScopedSharedListScratch::~ScopedSharedListScratch() { scratch_->lent = false; }

void* AllocatePackedSharedListParts(size_t bytes) {
  // Small enough to come from the thread's heap (which is advised for huge
  // pages), large enough that a chunk holds the lists of many targets.
  constexpr size_t kChunk = 64 << 10;
  struct Chunks {
    std::mutex mutex;
    std::vector<std::unique_ptr<char[]>> all;
    char* Add(size_t size) {
      std::lock_guard<std::mutex> lock(mutex);
      all.push_back(std::make_unique<char[]>(size));
      return all.back().get();
    }
  };
  // Reachable to the end, never destroyed: lists may be read during exit.
  static Chunks* chunks = new Chunks;
  thread_local char* next = nullptr;
  thread_local size_t left = 0;
  bytes = (bytes + 15) & ~size_t{15};
  // A list as large as a good part of a chunk gets a block of its own.
  if (bytes > kChunk / 4) return chunks->Add(bytes);
  if (bytes > left) {
    next = chunks->Add(kChunk);
    left = kChunk;
  }
  void* room = next;
  next += bytes;
  left -= bytes;
  return room;
}
