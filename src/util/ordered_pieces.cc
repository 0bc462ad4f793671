#include "util/ordered_pieces.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "util/worker_pool.h"

namespace {

struct Slot {
  std::string text;
  bool done = false;
};

}  // namespace

bool RenderPiecesInOrder(WorkerPool* pool, size_t count, size_t window,
                         const RenderPiece& render, const TakePiece& take) {
  return RenderPiecesInOrder(
      pool, count, window, render,
      TakeOwnedPiece([&take](std::string* text) { return take(*text); }));
}

bool RenderPiecesInOrder(WorkerPool* pool, size_t count, size_t window,
                         const RenderPiece& render,
                         const TakeOwnedPiece& take) {
  if (!pool || count < 2) {
    std::string text;
    for (size_t i = 0; i < count; i++) {
      text.clear();
      render(i, &text);
      if (!take(&text)) return false;
    }
    return true;
  }

  if (window < 1) window = 1;
  // Piece i lives in slot i % window from when it is started until it is
  // taken; piece i + window starts only once piece i has been taken.
  std::vector<Slot> slots(window);
  std::mutex mutex;
  std::condition_variable finished;
  size_t started = 0;
  size_t running = 0;

  auto start = [&](size_t index) {
    started++;
    {
      std::lock_guard<std::mutex> lock(mutex);
      running++;
    }
    pool->PostTask([&, index] {
      std::string text;
      render(index, &text);
      std::lock_guard<std::mutex> lock(mutex);
      Slot& slot = slots[index % window];
      slot.text = std::move(text);
      slot.done = true;
      running--;
      // Under the lock: once it is released the caller may return and take
      // the condition variable with it.
      finished.notify_one();
    });
  };

  while (started < count && started < window) start(started);
  bool ok = true;
  std::string text;
  for (size_t next = 0; next < count; next++) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      Slot& slot = slots[next % window];
      finished.wait(lock, [&slot] { return slot.done; });
      slot.done = false;
      text.swap(slot.text);
    }
    ok = take(&text);
    text.clear();
    if (!ok) break;
    // Pieces are started half a window at a time, not one for each piece
    // taken: when the taker is the slower side the workers sleep between
    // pieces, and waking one for every piece costs the taking thread a
    // system call per piece.
    const size_t taken = next + 1;
    if (started - taken <= window / 2) {
      while (started < count && started < taken + window) start(started);
    }
  }
  if (!ok) {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&running] { return running == 0; });
  }
  return ok;
}
