#ifndef LANG_SCOPE_H_
#define LANG_SCOPE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lang/pattern.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "lang/template.h"
#include "lang/value.h"

class Err;
class Item;
class ParseNode;
class Scope;
class Settings;

// The items (targets, configs, toolchains, pools) a build file defines, in
// the order it defines them. `Item` belongs to the model layer; scopes only
// pass a pointer to the list around and never own, create or destroy one.
using ItemVector = std::vector<std::unique_ptr<Item>>;

// Answers computed variables before a scope's stored ones. It adds itself to
// its scope when made and removes itself when destroyed, so it must not
// outlive the scope. Only asked on the scope's own thread.
class ScopeValueProvider {
 public:
  explicit ScopeValueProvider(Scope* scope);
  virtual ~ScopeValueProvider();

  ScopeValueProvider(const ScopeValueProvider&) = delete;
  ScopeValueProvider& operator=(const ScopeValueProvider&) = delete;

  Scope* scope() const { return scope_; }

  // The value of `name`, owned by the provider, or null when the provider
  // does not know the name.
  virtual const Value* ProvideValue(std::string_view name) = 0;

 private:
  Scope* scope_;
};

// The environment build-language code runs in. A scope may continue into a
// containing scope through a mutable link (lookups mark what they find
// used) or a read-only link (the containing scope may be shared between
// threads, so nothing reached through it is ever written). A scope itself is
// used by one thread at a time and takes no locks.
//
// Variable names are views of text that outlives the scope (token text of a
// parse tree, which lives for the whole run, or static text); they are never
// copied.
class Scope {
 public:
  // Bits of the mode set on the scope a file runs in.
  enum ModeFlags : uint32_t {
    kProcessingBuildConfigFlag = 1,
    kProcessingImportFlag = 2,
  };

  // A stored variable.
  struct Record {
    bool used = false;
    Value value;
  };

  // A scope's own values ordered by name (byte-wise, a prefix first).
  using KeyValueMap = std::map<std::string_view, Value>;

  // How MergeInto() treats what the destination already sees.
  struct MergeOptions {
    // When false, a differing value, target defaults, filter or template
    // the destination already sees is a collision.
    bool clobber_existing = false;
    // Leave out values and templates whose names are empty or begin with
    // '_'.
    bool skip_private = false;
    // Mark the copied values used in the destination.
    bool mark_destination_used = false;
    // Names of values, target defaults and templates left out.
    std::set<std::string> excluded_names;
  };

  // A scope with no containing scope.
  explicit Scope(const Settings* settings);
  // A scope continuing into `parent` through a mutable link; settings and
  // build dependency files are taken from it.
  explicit Scope(Scope* parent);
  // A scope continuing into `parent` through a read-only link; settings and
  // build dependency files are taken from it.
  explicit Scope(const Scope* parent);
  ~Scope();

  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  const Settings* settings() const { return settings_; }

  // The containing scopes; at most one of the two is set.
  Scope* mutable_containing() { return mutable_containing_; }
  const Scope* mutable_containing() const { return mutable_containing_; }
  const Scope* const_containing() const { return const_containing_; }
  // The next scope up the chain: the mutable one, else the read-only one.
  const Scope* containing() const;

  // Clears both containing links, for a scope that outlives its chain.
  void DetachFromContaining();

  // Variables ------------------------------------------------------------

  // The visible value of `name`: this scope's providers, then its own
  // values, then up the mutable links with the same rules; past a read-only
  // link only stored values are searched and nothing is marked. Marks the
  // record used when `mark_used` is set. `found_scope` (optional) receives
  // the scope holding the value, null for a provided value.
  const Value* LookupValue(std::string_view name, bool mark_used,
                           const Scope** found_scope = nullptr);

  // The stored value of `name` in this scope or the nearest one up the
  // chain; no providers, no marking, so safe on a shared scope.
  const Value* FindStoredValue(std::string_view name,
                               const Scope** found_scope = nullptr) const;

  // This scope's own record of `name`, or null; nothing is marked.
  Record* FindOwnValue(std::string_view name);
  const Record* FindOwnValue(std::string_view name) const;

  // Stores `value` under `name` with `set_node` as its origin and returns
  // the stored value. A new record starts unused; an existing one keeps its
  // flag.
  Value* SetValue(std::string_view name, Value value,
                  const ParseNode* set_node);

  // Sets or clears the used flag of an own record.
  void MarkUsed(std::string_view name, bool used = true);

  // Removes an own record.
  void RemoveValue(std::string_view name);

  // The stored key of `name` in this scope or the nearest one up the chain
  // that holds it, to use as a key that lives long enough; empty when none
  // does.
  std::string_view FindStoredName(std::string_view name) const;

  // Copies of this scope's own values.
  KeyValueMap GetOwnValues() const;
  size_t own_value_count() const { return values_.size(); }

  // The deepest Value::NestingDepth(`limit`) of the own values, counted no
  // further than `limit` + 1.
  int OwnValueNestingDepth(int limit) const;

  // Removes own values whose names are empty or begin with '_'.
  void DropPrivateValues();

  // Marks every own value used except those named in `excluded`.
  void MarkValuesUsedExcept(const std::set<std::string>& excluded);

  // False with "Assignment had no effect." for an own value nothing read.
  bool ReportUnusedValue(Err* err) const;

  // Templates, target defaults, filter, context -------------------------

  // Adds a reference to `templ` under `name`; false (adding nothing) when
  // this scope or one up the chain already has a template of that name.
  bool DefineTemplate(const std::string& name, const Template* templ);
  // The nearest template of that name up the chain, or null.
  const Template* GetTemplate(const std::string& name) const;

  // A new empty defaults scope for `target_type`, replacing any earlier one.
  Scope* CreateTargetDefaults(const std::string& target_type);
  // The nearest defaults scope for `target_type` up the chain, or null.
  const Scope* GetTargetDefaults(const std::string& target_type) const;

  // Replaces this scope's sources assignment filter.
  void SetSourcesAssignmentFilter(std::unique_ptr<WildcardPatternList> filter);
  // The nearest filter up the chain, or null.
  const WildcardPatternList* GetSourcesAssignmentFilter() const;

  // Stores `value` under the marker address `key`; null removes the key.
  void SetOpaqueProperty(const void* key, void* value);
  // The nearest value under `key` up the chain, or null. `found_scope`
  // (optional) receives the scope holding it.
  void* GetProperty(const void* key, const Scope** found_scope = nullptr) const;

  void SetModeFlag(ModeFlags flag) { mode_flags_ |= flag; }
  void ClearModeFlag(ModeFlags flag) { mode_flags_ &= ~flag; }
  // Whether this scope or one up the chain has the flag.
  bool HasModeFlag(ModeFlags flag) const;

  void AddProvider(ScopeValueProvider* provider);
  void RemoveProvider(ScopeValueProvider* provider);

  void SetItemCollector(ItemVector* collector) { item_collector_ = collector; }
  // The collector of this scope or the nearest one up the mutable links
  // (read-only links are not followed); null when none.
  ItemVector* GetItemCollector();

  void SetSourceDir(const SourceDir& dir) { source_dir_ = dir; }
  // This scope's directory, else the nearest non-empty one up the chain.
  const SourceDir& GetSourceDir() const;

  // Build files read while running this scope, such as imports.
  void AddBuildDependencyFile(const SourceFile& file);
  const std::set<SourceFile>& build_dependency_files() const {
    return build_dependency_files_;
  }

  // Copying and merging --------------------------------------------------

  // Copies this scope's own values, target defaults, filter, templates and
  // build dependency files into `dest`. On a collision sets `err` (at
  // `node_for_err`, naming `desc_for_err`) and returns false, leaving what
  // was copied so far.
  bool MergeInto(Scope* dest, const MergeOptions& options,
                 const ParseNode* node_for_err, std::string_view desc_for_err,
                 Err* err) const;

  // A new scope holding everything visible through this scope's mutable
  // chain, the nearest definition winning; its only link is the first
  // read-only link met on that chain.
  std::unique_ptr<Scope> CopyAsClosure() const;

 private:
  // Own values in name order, for output and error messages that must not
  // depend on hashing.
  std::vector<std::pair<std::string_view, const Record*>> SortedOwnRecords()
      const;

  // The steps of MergeInto, in its order; each stops at its first collision.
  // `desc` names this scope in the collision's message.
  bool MergeValuesInto(Scope* dest, const MergeOptions& options,
                       const ParseNode* node_for_err, const std::string& desc,
                       Err* err) const;
  bool MergeTargetDefaultsInto(Scope* dest, const MergeOptions& options,
                               const ParseNode* node_for_err,
                               const std::string& desc, Err* err) const;
  bool MergeSourcesAssignmentFilterInto(Scope* dest,
                                        const MergeOptions& options,
                                        const ParseNode* node_for_err,
                                        const std::string& desc,
                                        Err* err) const;
  bool MergeTemplatesInto(Scope* dest, const MergeOptions& options,
                          const ParseNode* node_for_err,
                          const std::string& desc, Err* err) const;
  // Whether both scopes hold the same names with equal values, used flags
  // aside.
  bool HasSameOwnValues(const Scope& other) const;

  const Scope* const_containing_ = nullptr;
  Scope* mutable_containing_ = nullptr;
  const Settings* settings_;
  uint32_t mode_flags_ = 0;
  std::unordered_map<std::string_view, Record> values_;
  std::map<std::string, std::unique_ptr<Scope>> target_defaults_;
  std::unique_ptr<WildcardPatternList> sources_assignment_filter_;
  std::map<std::string, TemplateRef> templates_;
  ItemVector* item_collector_ = nullptr;
  std::map<const void*, void*> properties_;
  std::set<ScopeValueProvider*> providers_;
  SourceDir source_dir_;
  std::set<SourceFile> build_dependency_files_;
};

#endif  // LANG_SCOPE_H_
