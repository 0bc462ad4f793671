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
//
// A target passes on the libraries of everything below it, so each set
// would hold the target's whole closure; instead a set keeps what was
// appended to it, single targets and references to the finished sets of
// its dependencies, and the ordered set is worked out only when it is read.
// A set passed to AppendInherited must therefore outlive this one and stay
// unchanged (the sets of a resolved target are read-only).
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
  // Makes room for `count` more appends at once: a target with thousands of
  // dependencies would otherwise copy its set at every growth step.
  void Reserve(size_t count) { parts_.reserve(parts_.size() + count); }

  // The targets in insertion order.
  std::vector<const Target*> GetOrdered() const;
  // The same with their public flags.
  std::vector<std::pair<const Target*, bool>> GetOrderedWithFlags() const;
  // Calls `visit(target, is_public)` for each entry of GetOrderedWithFlags,
  // in its order, without building the list.
  template <typename Visit>
  void ForEachOrdered(Visit visit) const {
    VisitOrdered(
        [](void* context, const Target* target, bool is_public) {
          (*static_cast<Visit*>(context))(target, is_public);
        },
        &visit);
  }

  // Moves the entries into storage packed with other finished sets, which
  // reads walk faster; for a set that is finished and that no other set
  // refers to yet (a resolved target's, at the end of its resolution).
  // With the target that owns the set, an owner appended right before its
  // set (as every dependent of a library does) is then read from the set's
  // storage, in one piece with it.
  void Pack(const Target* owner = nullptr);

  // The number of distinct targets; works the set out.
  size_t size() const;
  bool empty() const { return parts_count() == 0; }

 private:
  // The ordered set being worked out by a read.
  class FlatSet;
  // Lends a read the calling thread's FlatSet.
  class ScopedFlatSet;

  // Adds each distinct target in order to `flat`.
  void Flatten(FlatSet* flat) const;
  // ForEachOrdered without the template.
  void VisitOrdered(void (*visit)(void*, const Target*, bool),
                    void* context) const;

  // A target, or the pieces of a set, with the public flag and the kind in
  // the two lowest bits (both are at least pointer-aligned), and the dense
  // number of the target or set, so that a read need not go to the target
  // or set to learn it. A set's pieces are read in place: the set's own
  // object is not touched by a read.
  struct Part {
    uintptr_t bits;
    uint32_t id;
    uint32_t count;  // The set's number of pieces; 0 for a target.
  };
  const Part* parts_data() const { return packed_ ? packed_ : parts_.data(); }
  size_t parts_count() const { return packed_ ? packed_count_ : parts_.size(); }

  // The entries while the set is made, and once packed; with an owner, the
  // owner's entry sits right before packed_.
  std::vector<Part> parts_;
  const Part* packed_ = nullptr;
  uint32_t packed_count_ = 0;
  const Target* owner_ = nullptr;
  // About the number of distinct targets, for sizing a read: the targets
  // appended plus the largest estimate of an appended set.
  size_t own_targets_ = 0;
  size_t largest_set_ = 0;
  // The set's number for reads, and the number of the owner and the set
  // read together (with an owner).
  const uint32_t id_;
  uint32_t owned_id_ = 0;
};
#endif  // MODEL_INHERITED_LIBRARIES_H_
