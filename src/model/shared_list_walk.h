#ifndef MODEL_SHARED_LIST_WALK_H_
#define MODEL_SHARED_LIST_WALK_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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

// The highest level each list has been entered at, by address, 0 for one
// not met yet: an open-addressing table, since a walk looks up every list it
// meets and most are met once. One table serves walk after walk: a slot
// counts only for the walk that stamped it, so starting a walk clears
// nothing, and the table keeps the room of the largest walk so far.
class SharedListLevels {
 public:
  SharedListLevels() = default;
  SharedListLevels(const SharedListLevels&) = delete;
  SharedListLevels& operator=(const SharedListLevels&) = delete;

  // Forgets every list and makes room for about `expected` of them before
  // the table grows.
  void Reset(size_t expected);

  int& At(const void* list) {
    if ((used_ + 1) * 4 > (mask_ + 1) * 3) Grow();
    Slot* slot = Find(list);
    if (slot->walk != walk_) {
      slot->list = list;
      slot->level = 0;
      slot->walk = walk_;
      ++used_;
    }
    return slot->level;
  }

 private:
  struct Slot {
    const void* list = nullptr;
    int level = 0;
    uint32_t walk = 0;  // The walk that stamped the slot; 0 for none.
  };

  Slot* Find(const void* list) {
    size_t index = HashPointer(list) & mask_;
    while (slots_[index].walk == walk_ && slots_[index].list != list)
      index = (index + 1) & mask_;
    return &slots_[index];
  }
  // Starts a new stamp, wiping the stamps when the count wraps.
  void NextWalk();
  // Doubles the part of the table in use, keeping what it holds.
  void Grow();

  std::vector<Slot> slots_;
  size_t mask_ = 0;  // Of the part in use, from the front.
  size_t used_ = 0;
  uint32_t walk_ = 0;
};

// What a walk works in: kept per thread and per kind of list, and lent to
// one walk at a time, so that walks, which are many and mostly short, do
// not allocate, and each kind keeps the table size its walks need.
struct SharedListScratch {
  struct Frame {
    const void* list;
    size_t next;
    int level;
  };
  SharedListLevels levels;
  // By hand: a chain of dependencies can be thousands deep.
  std::vector<Frame> stack;
  bool lent = false;
};

// The calling thread's scratch for walks of `List`.
template <typename List>
SharedListScratch* ThreadSharedListScratch() {
  thread_local SharedListScratch scratch;
  return &scratch;
}

// Lends `shared`, or a fresh scratch to a walk that starts inside another
// walk that has `shared` already.
class ScopedSharedListScratch {
 public:
  explicit ScopedSharedListScratch(SharedListScratch* shared);
  ~ScopedSharedListScratch();
  ScopedSharedListScratch(const ScopedSharedListScratch&) = delete;
  ScopedSharedListScratch& operator=(const ScopedSharedListScratch&) = delete;

  SharedListScratch& get() { return *scratch_; }

 private:
  SharedListScratch* scratch_;
  bool owned_;
};

// Reads `root`, entered at `root_level` (above 0), depth first.
// `parts_of(list)` gives a list's pieces in order; `read(part, level)`
// takes one piece of a list entered at `level` and returns the list the
// piece refers to with the level to enter it at, or {nullptr, 0} for a piece
// of the list's own. `expected_lists`, when known, is about how many lists
// the walk meets.
template <typename List, typename PartsOf, typename Read>
void WalkSharedLists(const List* root, int root_level, PartsOf parts_of,
                     Read read, size_t expected_lists = 0) {
  ScopedSharedListScratch scratch(ThreadSharedListScratch<List>());
  SharedListLevels& entered = scratch.get().levels;
  std::vector<SharedListScratch::Frame>& stack = scratch.get().stack;
  entered.Reset(expected_lists);
  stack.clear();
  entered.At(root) = root_level;
  stack.push_back({root, 0, root_level});
  while (!stack.empty()) {
    SharedListScratch::Frame& frame = stack.back();
    const auto& parts = parts_of(static_cast<const List*>(frame.list));
    if (frame.next == parts.size()) {
      stack.pop_back();
      continue;
    }
    std::pair<const List*, int> inner = read(parts[frame.next++], frame.level);
    if (!inner.first) continue;
    int& level = entered.At(inner.first);
    if (level >= inner.second) continue;
    level = inner.second;
    // `frame` is not used past this point: the push may move it.
    stack.push_back({inner.first, 0, inner.second});
  }
}

#endif  // MODEL_SHARED_LIST_WALK_H_
