#ifndef MODEL_INHERITED_LIBRARIES_H_
#define MODEL_INHERITED_LIBRARIES_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Target;

// The targets (libraries, source sets, frameworks) that a target links or
// passes on, in the order they were first added, each with whether it is
// reached through public dependencies only. Keyed by target pointer, never
// by label.
class InheritedLibraries {
 public:
  InheritedLibraries();
  ~InheritedLibraries();

  InheritedLibraries(const InheritedLibraries&) = delete;
  InheritedLibraries& operator=(const InheritedLibraries&) = delete;

  // Adds `target` at the end when absent. When present, `is_public` can
  // only turn it public; its position stays.
  void Append(const Target* target, bool is_public);

  // Appends every entry of `other` in its order, public only when both
  // `is_public` and the entry are.
  void AppendInherited(const InheritedLibraries& other, bool is_public);

  // The targets in insertion order.
  std::vector<const Target*> GetOrdered() const;
  // The same with their public flags.
  std::vector<std::pair<const Target*, bool>> GetOrderedWithFlags() const;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  // The slot where `target` is, or the empty slot where it belongs.
  uint32_t* FindSlot(const Target* target);
  // Makes room for `count` entries in all.
  void Reserve(size_t count);
  // Rebuilds the index with `capacity` slots, a power of two.
  void Rehash(size_t capacity);

  // Every target links the libraries of all it reaches, so these sets are
  // merged into one another very often and grow large. The targets are kept
  // in insertion order with the public flag in the lowest bit, and an
  // open-addressing index of positions + 1 (0 for an empty slot) answers
  // membership.
  std::vector<uintptr_t> entries_;
  std::vector<uint32_t> slots_;
};

#endif  // MODEL_INHERITED_LIBRARIES_H_
