#include "model/metadata.h"

#include <iterator>
#include <memory>

#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"

Metadata::Metadata() = default;
Metadata::~Metadata() = default;

bool Metadata::WalkStep(const BuildSettings* build_settings,
                        const std::vector<std::string>& data_keys,
                        const std::vector<std::string>& walk_keys,
                        const SourceDir& rebase_dir,
                        std::vector<Value>* next_walk_keys,
                        std::vector<Value>* result, Err* err) const {
  // A target without metadata cannot steer the walk, so it lets the walk
  // through into all of its dependencies.
  if (contents_.empty()) {
    next_walk_keys->emplace_back(nullptr, "");
    return true;
  }

  for (const std::string& key : data_keys) {
    auto found = contents_.find(key);
    if (found == contents_.end()) continue;
    const std::vector<Value>& list = found->second.list_value();
    if (rebase_dir.is_null()) {
      result->insert(result->end(), list.begin(), list.end());
      continue;
    }
    for (const Value& element : list) {
      Value rebased;
      if (!RebaseMetadataValue(*this, build_settings, rebase_dir, element,
                               &rebased, err)) {
        return false;
      }
      result->push_back(std::move(rebased));
    }
  }

  // A walk key that is present, even with an empty list, takes the choice
  // of dependencies away from the default of walking them all.
  bool found_walk_key = false;
  for (const std::string& key : walk_keys) {
    auto found = contents_.find(key);
    if (found == contents_.end()) continue;
    found_walk_key = true;
    for (const Value& element : found->second.list_value()) {
      if (!element.CheckType(ValueType::kString, err)) return false;
      next_walk_keys->push_back(element);
    }
  }
  if (!found_walk_key) next_walk_keys->emplace_back(nullptr, "");
  return true;
}

bool RebaseMetadataValue(const Metadata& metadata,
                         const BuildSettings* build_settings,
                         const SourceDir& rebase_dir, const Value& value,
                         Value* out, Err* err) {
  switch (value.type()) {
    case ValueType::kString: {
      const std::string& path = value.string_value();
      if (!CheckPathInput(true, value, path, err)) return false;
      std::string resolved =
          ResolveAgainstDir(path, metadata.source_dir().value(), true,
                            build_settings->root_path());
      *out = Value(
          value.origin(),
          RebasePathString(resolved, rebase_dir, build_settings->root_path()));
      return true;
    }
    case ValueType::kList: {
      Value list(value.origin(), ValueType::kList);
      list.list_value().reserve(value.list_value().size());
      for (const Value& element : value.list_value()) {
        Value rebased;
        if (!RebaseMetadataValue(metadata, build_settings, rebase_dir, element,
                                 &rebased, err)) {
          return false;
        }
        list.list_value().push_back(std::move(rebased));
      }
      *out = std::move(list);
      return true;
    }
    case ValueType::kScope: {
      Value copy = value;
      Scope* scope = copy.scope_value();
      if (scope) {
        // GetOwnValues() is ordered by name, so the first failure reported
        // does not depend on hashing.
        for (const auto& [name, member] : scope->GetOwnValues()) {
          Value rebased;
          if (!RebaseMetadataValue(metadata, build_settings, rebase_dir, member,
                                   &rebased, err)) {
            return false;
          }
          scope->SetValue(name, std::move(rebased), value.origin());
        }
      }
      *out = std::move(copy);
      return true;
    }
    default:
      *out = value;
      return true;
  }
}

namespace {

// One target of a metadata walk whose dependencies are being walked: the
// values it collected itself go to the result once they are all done.
struct MetadataWalkFrame {
  const Target* target;
  std::vector<Value> next_walk_keys;
  size_t next_key = 0;
  std::vector<Value> own_values;
  // Once a key named every dependency: all of them, and the next to walk.
  std::vector<const Target*> all_deps;
  size_t next_dep = 0;
  bool walking_all_deps = false;
};

// The dependency of `target` that the walk key `key` names; null with `err`
// set when the key is no label or names no dependency.
const Target* FindWalkKeyDep(const Target* target,
                             const BuildSettings* build_settings,
                             const Value& key, Err* err) {
  Err resolve_err;
  Label label =
      Label::Resolve(target->label().dir(), build_settings->root_path(),
                     target->settings()->toolchain_label(), key, &resolve_err);
  if (label.is_null()) {
    *err = Err(key, "Failed to canonicalize " + key.string_value() + ".");
    return nullptr;
  }

  std::string name = label.GetUserVisibleName(true);
  const Target* found = nullptr;
  AnyDep(target, DepKinds::kAll, [&](const LabelTargetPair& dep) {
    if (dep.label.GetUserVisibleName(true) != name) return false;
    found = dep.ptr;
    return true;
  });
  if (!found) {
    *err = Err(key, "I was expecting " + name + " to be a dependency of " +
                        target->label().GetUserVisibleName(true) +
                        ". Make sure it's included in the deps or "
                        "data_deps, and that you've specified the "
                        "appropriate toolchain.");
  }
  return found;
}

}  // namespace

bool WalkTargetMetadata(const Target* target,
                        const std::vector<std::string>& data_keys,
                        const std::vector<std::string>& walk_keys,
                        const SourceDir& rebase_dir, bool deps_only,
                        std::vector<Value>* result,
                        std::set<const Target*>* visited, Err* err) {
  // An explicit stack of the targets whose dependencies are being walked,
  // not recursion: a chain of dependencies can be far deeper than the call
  // stack.
  std::vector<MetadataWalkFrame> stack;
  auto enter = [&](const Target* next) {
    MetadataWalkFrame frame;
    frame.target = next;
    if (!next->metadata().WalkStep(
            next->settings()->build_settings(), data_keys, walk_keys,
            rebase_dir, &frame.next_walk_keys, &frame.own_values, err)) {
      return false;
    }
    stack.push_back(std::move(frame));
    return true;
  };
  // A dependency an earlier part of the walk has reached is not walked again.
  auto walk_dependency = [&](const Target* dep) {
    return !visited->insert(dep).second || enter(dep);
  };

  if (deps_only) {
    MetadataWalkFrame frame;
    frame.target = target;
    frame.next_walk_keys.emplace_back(nullptr, "");
    stack.push_back(std::move(frame));
  } else if (!enter(target)) {
    return false;
  }

  while (!stack.empty()) {
    MetadataWalkFrame& frame = stack.back();
    if (frame.walking_all_deps) {
      if (frame.next_dep < frame.all_deps.size()) {
        if (!walk_dependency(frame.all_deps[frame.next_dep++])) return false;
        continue;
      }
      // Every dependency has been walked; later keys could add nothing.
      frame.next_key = frame.next_walk_keys.size();
    }
    if (frame.next_key < frame.next_walk_keys.size()) {
      const Value& key = frame.next_walk_keys[frame.next_key++];
      if (key.string_value().empty()) {
        frame.walking_all_deps = true;
        ForEachDep(frame.target, DepKinds::kAll,
                   [&](const LabelTargetPair& dep) {
                     frame.all_deps.push_back(dep.ptr);
                   });
        continue;
      }
      const Target* found = FindWalkKeyDep(
          frame.target, frame.target->settings()->build_settings(), key, err);
      if (!found || !walk_dependency(found)) return false;
      continue;
    }
    // Post-order: a target's own values follow those of its dependencies.
    result->insert(result->end(),
                   std::make_move_iterator(frame.own_values.begin()),
                   std::make_move_iterator(frame.own_values.end()));
    stack.pop_back();
  }
  return true;
}
