/*
 * Follows dependency entries from one target, or from a set of roots until nothing new turns up.
 * DepClosure takes targets from a pending list and visits their entries through ForEachDep; those
 * not seen before join both the result and the pending list. Label order comes from one sort at
 * the end.
 */
#include "model/target_walk.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

bool HasDeps(const Target* target, DepKinds kinds) {
  return AnyDep(target, kinds, [](const LabelTargetPair&) { return true; });
}

std::vector<OutputFile> DependencyOutputs(const Target* target,
                                          DepKinds kinds) {
  std::vector<OutputFile> outputs;
  ForEachDep(target, kinds, [&outputs](const LabelTargetPair& pair) {
    // Reads through the pointer, so the entries of the lists followed must be resolved by now.
    outputs.push_back(pair.ptr->dependency_output_file());
  });
  return outputs;
}

std::vector<const Target*> DepClosure(const std::vector<const Target*>& roots,
                                      const DepClosureOptions& options) {
  std::vector<const Target*> result;
  std::unordered_set<const Target*> seen;
  // Targets whose dependencies are still to be followed: a queue read from
  // `next` on for breadth first, a stack otherwise (the order is sorted out
  // at the end then).
  std::vector<const Target*> pending;
  auto reach = [&](const Target* target) {
    // Marking on first reach ends cycles and lists a target with two dependents once.
    if (!seen.insert(target).second) return;
    result.push_back(target);
    pending.push_back(target);
  };
  if (options.with_roots) {
    for (const Target* root : roots) reach(root);
  } else {
    // Roots are walked but not marked seen, so one that another root depends on can still enter
    // the result.
    pending = roots;
  }

  size_t next = 0;
  while (next < pending.size()) {
    const Target* target;
    if (options.order == ClosureOrder::kBreadthFirst) {
      target = pending[next++];
    } else {
      target = pending.back();
      pending.pop_back();
    }
    ForEachDep(target, options.kinds, [&](const LabelTargetPair& pair) {
      if (pair.ptr) reach(pair.ptr);
    });
  }

  if (options.order == ClosureOrder::kLabel) SortTargetsByLabel(&result);
  return result;
}

void SortTargetsByLabel(std::vector<const Target*>* targets) {
  std::sort(
      targets->begin(), targets->end(),
      [](const Target* a, const Target* b) { return a->label() < b->label(); });
}
