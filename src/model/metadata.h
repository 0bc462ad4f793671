#ifndef MODEL_METADATA_H_
#define MODEL_METADATA_H_

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lang/source_dir.h"
#include "lang/value.h"

class BuildSettings;
class Err;
class ParseNode;
class Target;

// A target's metadata: named lists of values that play no part in building
// the target itself but are collected across the dependency graph by a walk
// (for generated_file targets and the meta command). Filled once by the
// target generator and read-only afterwards, so walks may run on any thread.
class Metadata {
 public:
  // Keys are views of the names of the build file's "metadata" scope, whose
  // text lives for the run. Every value is a list.
  using Contents = std::map<std::string_view, Value>;

  Metadata();
  ~Metadata();

  Metadata(const Metadata&) = default;
  Metadata& operator=(const Metadata&) = default;

  // The "metadata" scope value; null when none was given. Not owned.
  const ParseNode* origin() const { return origin_; }
  void set_origin(const ParseNode* origin) { origin_ = origin; }

  const Contents& contents() const { return contents_; }
  Contents& contents() { return contents_; }
  void set_contents(Contents contents) { contents_ = std::move(contents); }

  // The directory of the declaring scope; relative paths are rebased from it.
  const SourceDir& source_dir() const { return source_dir_; }
  void set_source_dir(const SourceDir& dir) { source_dir_ = dir; }

  // One target's step of a walk: appends the values stored under
  // `data_keys` to `result` (rebased when `rebase_dir` is not null) and the
  // dependencies to walk next to `next_walk_keys`, where the empty string
  // stands for all of them. False with `err` set on failure.
  bool WalkStep(const BuildSettings* build_settings,
                const std::vector<std::string>& data_keys,
                const std::vector<std::string>& walk_keys,
                const SourceDir& rebase_dir, std::vector<Value>* next_walk_keys,
                std::vector<Value>* result, Err* err) const;

 private:
  const ParseNode* origin_ = nullptr;
  Contents contents_;
  SourceDir source_dir_;
};

// `value` with every string in it, however deeply nested in lists and scopes,
// read as a file relative to the metadata's directory and rewritten relative
// to `rebase_dir`; other values are copied unchanged. False with `err` set
// when a string is no valid file path.
bool RebaseMetadataValue(const Metadata& metadata,
                         const BuildSettings* build_settings,
                         const SourceDir& rebase_dir, const Value& value,
                         Value* out, Err* err);

// The walk behind Target::WalkMetadata: a post-order walk from `target`
// through the dependencies each target's walk keys choose, appending the
// collected values to `result`. Every dependency walked is added to
// `visited` first and never walked twice; `target` itself is not added.
// With `deps_only` the starting target's own values are left out. False with
// `err` set on the first failure; `result` then holds a partial walk.
bool WalkTargetMetadata(const Target* target,
                        const std::vector<std::string>& data_keys,
                        const std::vector<std::string>& walk_keys,
                        const SourceDir& rebase_dir, bool deps_only,
                        std::vector<Value>* result,
                        std::set<const Target*>* visited, Err* err);

#endif  // MODEL_METADATA_H_
