#ifndef MODEL_SHARED_LIST_WALK_H_
#define MODEL_SHARED_LIST_WALK_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/dense_stamp_table.h"

// The reading of lists made of pieces of their own and of references to
// other, finished lists, which resolved targets share instead of copying
// their dependencies' lists. A referenced list is entered again only at a
// higher level than it was entered at before: whatever a level reads is out
// already after the first time.

// Mixes an address for a table that probes from the low bits, which
// pointers share (alignment).
inline size_t HashPointer(const void* pointer) {
  uint64_t h = reinterpret_cast<uintptr_t>(pointer) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

// What a walk works in: kept per thread and per kind of list (the numbers
// of each kind are dense of their own), and lent to one walk at a time, so
// that walks, which are many and mostly short, do not allocate.
struct SharedListScratch {
  struct Frame {
    const void* list;
    size_t next;
    int level;
  };
  // The highest level each list has been entered at, by the list's dense
  // number; 0 for one not met yet.
  DenseStampTable<int> levels;
  // By hand: a chain of dependencies can be thousands deep.
  std::vector<Frame> stack;
  bool lent = false;
  // For a walk that starts while this scratch is lent, kept for the next
  // such walk: a fresh table would grow to every number again.
  std::unique_ptr<SharedListScratch> nested;
};

// The calling thread's scratch for walks of `List`.
template <typename List>
SharedListScratch* ThreadSharedListScratch() {
  thread_local SharedListScratch scratch;
  return &scratch;
}

// Lends `shared`, or to a walk that starts inside another walk that has
// `shared` already, the first scratch nested in it that is free.
class ScopedSharedListScratch {
 public:
  explicit ScopedSharedListScratch(SharedListScratch* shared);
  ~ScopedSharedListScratch();
  ScopedSharedListScratch(const ScopedSharedListScratch&) = delete;
  ScopedSharedListScratch& operator=(const ScopedSharedListScratch&) = delete;

  SharedListScratch& get() { return *scratch_; }

 private:
  SharedListScratch* scratch_;
};

// A list a piece refers to: the list, its dense number (kept beside the
// reference, so that a list met again is not read to learn it) and the
// level to enter it at. A null list for a piece of the list's own.
template <typename List>
struct SharedListRef {
  const List* list = nullptr;
  uint32_t id = 0;
  int level = 0;
};

// Reads `root`, numbered `root_id` and entered at `root_level` (above 0),
// depth first. `parts_of(list)` gives a list's pieces in order;
// `read(part, level)` takes one piece of a list entered at `level` and
// returns the SharedListRef the piece makes.
template <typename List, typename PartsOf, typename Read>
void WalkSharedLists(const List* root, uint32_t root_id, int root_level,
                     PartsOf parts_of, Read read) {
  ScopedSharedListScratch scratch(ThreadSharedListScratch<List>());
  DenseStampTable<int>& entered = scratch.get().levels;
  std::vector<SharedListScratch::Frame>& stack = scratch.get().stack;
  entered.NextWalk();
  stack.clear();
  entered.At(root_id) = root_level;
  stack.push_back({root, 0, root_level});
  while (!stack.empty()) {
    SharedListScratch::Frame& frame = stack.back();
    const auto& parts = parts_of(static_cast<const List*>(frame.list));
    if (frame.next == parts.size()) {
      stack.pop_back();
      continue;
    }
    SharedListRef<List> inner = read(parts[frame.next++], frame.level);
    if (!inner.list) continue;
    int& level = entered.At(inner.id);
    if (level >= inner.level) continue;
    level = inner.level;
    // `frame` is not used past this point: the push may move it.
    stack.push_back({inner.list, 0, inner.level});
  }
}

#endif  // MODEL_SHARED_LIST_WALK_H_
