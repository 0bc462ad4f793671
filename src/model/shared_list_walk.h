#ifndef MODEL_SHARED_LIST_WALK_H_
#define MODEL_SHARED_LIST_WALK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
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
    const void* parts;
    uint32_t next;
    uint32_t count;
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

// The calling thread's scratch for walks of lists made of `Part`s.
template <typename Part>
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

// Room for `bytes` of a finished list's pieces (16-byte aligned), packed
// with the pieces of the lists finished before it on the thread: a walk of
// a large graph enters thousands of lists, and pieces spread over the heap
// between other blocks cost a miss and a page each. Never freed: the lists
// of a run live until it ends.
void* AllocatePackedSharedListParts(size_t bytes);

// Copies `parts` into packed storage; null for no pieces.
template <typename Part>
const Part* PackSharedListParts(const std::vector<Part>& parts) {
  static_assert(std::is_trivially_copyable_v<Part> && alignof(Part) <= 16);
  if (parts.empty()) return nullptr;
  void* room = AllocatePackedSharedListParts(parts.size() * sizeof(Part));
  std::memcpy(room, parts.data(), parts.size() * sizeof(Part));
  return static_cast<const Part*>(room);
}

// A finished list as a walk reads it: its pieces in place (so that a walk
// never goes to the list itself, which lives in a large object of its own:
// on large graphs the walks are bound by such misses), their number, the
// list's dense number and the level to enter it at. No pieces for a piece
// of the list's own.
template <typename Part>
struct SharedListRef {
  const Part* parts = nullptr;
  uint32_t count = 0;
  uint32_t id = 0;
  int level = 0;
};

// The reference a list makes to its pieces, read in place.
template <typename Part>
SharedListRef<Part> MakeSharedListRef(const Part* parts, size_t count,
                                      uint32_t id, int level) {
  return {parts, static_cast<uint32_t>(count), id, level};
}
template <typename Part>
SharedListRef<Part> MakeSharedListRef(const std::vector<Part>& parts,
                                      uint32_t id, int level) {
  return MakeSharedListRef(parts.data(), parts.size(), id, level);
}

// Asks for the pieces `ahead` names for any of `parts` (those of the lists
// they refer to), so that they are on their way while the walk reads the
// pieces before them: on large graphs every list entered is a cache miss.
template <typename Part, typename Ahead>
void PrefetchSharedLists(const Part* parts, uint32_t count, Ahead ahead) {
  for (uint32_t i = 0; i < count; ++i) {
    if (const void* next = ahead(parts[i])) __builtin_prefetch(next);
  }
}

// Reads `root` (a level above 0), depth first. `read(part, level)` takes
// one piece of a list entered at `level` and returns the SharedListRef the
// piece makes; `ahead(part)` gives the pieces that reference would enter,
// or null, without reading them.
template <typename Part, typename Read, typename Ahead>
void WalkSharedLists(SharedListRef<Part> root, Read read, Ahead ahead) {
  ScopedSharedListScratch scratch(ThreadSharedListScratch<Part>());
  DenseStampTable<int>& entered = scratch.get().levels;
  std::vector<SharedListScratch::Frame>& stack = scratch.get().stack;
  entered.NextWalk();
  stack.clear();
  entered.At(root.id) = root.level;
  stack.push_back({root.parts, 0, root.count, root.level});
  PrefetchSharedLists(root.parts, root.count, ahead);
  while (!stack.empty()) {
    SharedListScratch::Frame& frame = stack.back();
    if (frame.next == frame.count) {
      stack.pop_back();
      continue;
    }
    const Part& part = static_cast<const Part*>(frame.parts)[frame.next++];
    SharedListRef<Part> inner = read(part, frame.level);
    if (!inner.parts) continue;
    int& level = entered.At(inner.id);
    if (level >= inner.level) continue;
    level = inner.level;
    // `frame` is not used past this point: the push may move it.
    stack.push_back({inner.parts, 0, inner.count, inner.level});
    PrefetchSharedLists(inner.parts, inner.count, ahead);
  }
}

#endif  // MODEL_SHARED_LIST_WALK_H_
