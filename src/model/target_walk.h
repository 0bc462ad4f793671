#ifndef MODEL_TARGET_WALK_H_
#define MODEL_TARGET_WALK_H_

#include <vector>

#include "model/target.h"

// Walks over a target's dependency lists. Every walk takes the lists in one
// order, public_deps, then deps, then data_deps, whichever of them it follows.

// Which dependency lists a walk follows.
enum class DepKinds : unsigned {
  kPublic = 1u << 0,
  kPrivate = 1u << 1,
  kData = 1u << 2,
  // public_deps and deps: what is linked or compiled against.
  kLinked = kPublic | kPrivate,
  kAll = kPublic | kPrivate | kData,
};

// Whether `kinds` follows every list of `kind`.
constexpr bool HasDepKind(DepKinds kinds, DepKinds kind) {
  return (static_cast<unsigned>(kinds) & static_cast<unsigned>(kind)) ==
         static_cast<unsigned>(kind);
}

// Calls `visit` with each LabelTargetPair of the lists of `kinds`.
template <typename Visit>
void ForEachDep(const Target* target, DepKinds kinds, Visit visit) {
  if (HasDepKind(kinds, DepKinds::kPublic)) {
    for (const LabelTargetPair& pair : target->public_deps()) visit(pair);
  }
  if (HasDepKind(kinds, DepKinds::kPrivate)) {
    for (const LabelTargetPair& pair : target->private_deps()) visit(pair);
  }
  if (HasDepKind(kinds, DepKinds::kData)) {
    for (const LabelTargetPair& pair : target->data_deps()) visit(pair);
  }
}

// Whether `test` holds for some LabelTargetPair of the lists of `kinds`;
// stops at the first that does.
template <typename Test>
bool AnyDep(const Target* target, DepKinds kinds, Test test) {
  const LabelTargetVector* lists[] = {
      HasDepKind(kinds, DepKinds::kPublic) ? &target->public_deps() : nullptr,
      HasDepKind(kinds, DepKinds::kPrivate) ? &target->private_deps() : nullptr,
      HasDepKind(kinds, DepKinds::kData) ? &target->data_deps() : nullptr};
  for (const LabelTargetVector* list : lists) {
    if (!list) continue;
    for (const LabelTargetPair& pair : *list) {
      if (test(pair)) return true;
    }
  }
  return false;
}

// The dependency output file of each target of the lists of `kinds`.
std::vector<OutputFile> DependencyOutputs(const Target* target, DepKinds kinds);

// Whether any list of `kinds` has an entry.
bool HasDeps(const Target* target, DepKinds kinds);

// The order of a closure's result.
enum class ClosureOrder {
  // Sorted by label.
  kLabel,
  // The roots as given, then each target in the order a breadth-first walk
  // from them first reaches it.
  kBreadthFirst,
};

struct DepClosureOptions {
  // The lists followed from every target reached.
  DepKinds kinds = DepKinds::kAll;
  // Whether the roots are part of the result; without, a root is only when
  // it is reached from another one.
  bool with_roots = true;
  ClosureOrder order = ClosureOrder::kLabel;
};

// Every target reached from `roots` through the lists of `options.kinds`,
// each once, in `options.order`. Entries not resolved to a target are
// passed over.
std::vector<const Target*> DepClosure(const std::vector<const Target*>& roots,
                                      const DepClosureOptions& options);

// Orders targets by label: directory, name, toolchain directory, toolchain
// name.
void SortTargetsByLabel(std::vector<const Target*>* targets);

#endif  // MODEL_TARGET_WALK_H_
