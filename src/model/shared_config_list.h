#ifndef MODEL_SHARED_CONFIG_LIST_H_
#define MODEL_SHARED_CONFIG_LIST_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/unique_vector.h"
#include "model/dense_stamp_table.h"
#include "model/value_extractors.h"

// One of a resolved target's config lists (configs, public or all-dependent
// configs), kept as the pieces it is made of: lists of the target's own and
// the finished lists of its dependencies, which it shares instead of
// copying. Read in order, each label counts once, at its first position.
//
// A target reaches the configs of its whole closure through public and
// all-dependent configs, so copying them into every target costs memory and
// time quadratic in the depth of the graph; sharing costs one entry per
// direct dependency, and only the writer, which walks the list anyway,
// flattens it.
//
// The pieces must outlive the list and stay unchanged after they are added
// (the lists of a resolved target are read-only).
class SharedConfigList {
 public:
  // Which kinds of settings some config of the list carries, so that steps
  // of resolution that look for them walk the list only when it has one.
  enum Flags : uint32_t {
    kLibrarySettings = 1u << 0,    // lib_dirs, libs, framework(_dir)s
    kPrecompiledHeader = 1u << 1,  // precompiled_header or _source
    kInputs = 1u << 2,             // inputs
  };

  // The configs of a list in order, each label once, as pointers into the
  // list's pieces.
  class Flat {
   public:
    using const_iterator = std::vector<const LabelConfigPair*>::const_iterator;

    // Appends `pair`, whose label the caller knows is not there yet.
    void AppendNew(const LabelConfigPair* pair) { pairs_.push_back(pair); }
    void Clear() { pairs_.clear(); }

    // The position of the pair with the label of `pair`, or -1; a scan,
    // for the odd question (the writers only read the list in order).
    ptrdiff_t IndexOf(const LabelConfigPair* pair) const;

    size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    const LabelConfigPair* operator[](size_t i) const { return pairs_[i]; }
    const_iterator begin() const { return pairs_.begin(); }
    const_iterator end() const { return pairs_.end(); }

   private:
    std::vector<const LabelConfigPair*> pairs_;
  };

  SharedConfigList() = default;
  SharedConfigList(const SharedConfigList&) = delete;
  SharedConfigList& operator=(const SharedConfigList&) = delete;

  // Appends the pairs of `list` (the builder has set their configs).
  void AddOwn(const UniqueVector<LabelConfigPair>* list);
  // Appends the finished list `list`; an empty one adds nothing.
  void AddShared(const SharedConfigList* list);
  // Makes room for `count` more pieces at once: a target with thousands of
  // dependencies would otherwise copy its list at every growth step.
  void Reserve(size_t count) { parts_.reserve(parts_.size() + count); }

  // Moves the pieces into storage packed with other finished lists, which
  // walks read faster; for a list that is finished and that no other list
  // refers to yet (a resolved target's, at the end of its resolution).
  void Pack();

  bool empty() const { return parts_count() == 0; }
  uint32_t flags() const { return flags_; }

  // Appends the configs in order to `out`, which holds none of them yet,
  // each label once.
  void FlattenInto(Flat* out) const;
  void FlattenInto(UniqueVector<LabelConfigPair>* out) const;

 private:
  // A pair of a list of the target's own, or the pieces of a finished
  // list, read in place (a walk that went to the list would miss the cache
  // for its large owner on every list it enters), with the config's or the
  // list's dense number beside it, so that a walk need not go to the config
  // to tell it from others.
  struct Part {
    const void* pointer;  // The LabelConfigPair, or the list's first Part.
    uint32_t count;       // The list's number of pieces; 0 for a pair.
    uint32_t id;          // The config's number (0 if not set), or the list's.
  };
  static_assert(sizeof(Part) == 16);

  // By label, for lists with a pair whose config is not set.
  struct PairHash {
    size_t operator()(const LabelConfigPair* pair) const {
      return static_cast<size_t>(pair->label.hash());
    }
  };
  struct PairEqual {
    bool operator()(const LabelConfigPair* a, const LabelConfigPair* b) const {
      return a->label == b->label;
    }
  };

  // Calls `visit` with the Part of every pair in order, entering a shared
  // list only the first time: whatever it holds is already out after that.
  template <typename Visit>
  void Walk(Visit visit) const;

  const Part* parts_data() const { return packed_ ? packed_ : parts_.data(); }
  size_t parts_count() const { return packed_ ? packed_count_ : parts_.size(); }

  // The pieces while the list is made, and once packed.
  std::vector<Part> parts_;
  const Part* packed_ = nullptr;
  uint32_t packed_count_ = 0;
  uint32_t flags_ = 0;
  // Whether some pair has no config set: such a pair can be told from
  // another only by label, so the list is flattened by label.
  bool unresolved_ = false;
  // Given again by Pack(), before any other list refers to this one.
  uint32_t id_ = NextDenseId<SharedConfigList>();
};

#endif  // MODEL_SHARED_CONFIG_LIST_H_
