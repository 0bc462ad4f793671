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
// meets and most are met once.
class SharedListLevels {
 public:
  // Room for about `expected` lists before the table grows.
  explicit SharedListLevels(size_t expected = 0);

  int& At(const void* list) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
    Slot* slot = Find(list);
    if (!slot->list) {
      slot->list = list;
      ++used_;
    }
    return slot->level;
  }

 private:
  struct Slot {
    const void* list = nullptr;
    int level = 0;
  };

  Slot* Find(const void* list) {
    const size_t mask = slots_.size() - 1;
    size_t index = HashPointer(list) & mask;
    while (slots_[index].list && slots_[index].list != list)
      index = (index + 1) & mask;
    return &slots_[index];
  }
  // Doubles the table.
  void Grow();

  std::vector<Slot> slots_;
  size_t used_ = 0;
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
  SharedListLevels entered(expected_lists);
  struct Frame {
    const List* list;
    size_t next;
    int level;
  };
  // By hand: a chain of dependencies can be thousands deep.
  std::vector<Frame> stack;
  entered.At(root) = root_level;
  stack.push_back({root, 0, root_level});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const auto& parts = parts_of(frame.list);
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
