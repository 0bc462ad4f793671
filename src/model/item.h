#ifndef MODEL_ITEM_H_
#define MODEL_ITEM_H_

#include <set>

#include "lang/source_file.h"
#include "model/label.h"
#include "model/visibility.h"

class Config;
class Err;
class ParseNode;
class Pool;
class Settings;
class Target;
class Toolchain;

// The common base of everything a build file defines and the builder
// resolves: a target, config, toolchain or pool. Each item is exactly one of
// these kinds and tells which through its casts.
//
// An item is written only by the worker thread that creates it and later by
// its own on-resolved step on the main thread; after that it is read-only.
class Item {
 public:
  // Leaves defined_from() null and the visibility empty.
  Item(const Settings* settings, const Label& label,
       const std::set<SourceFile>& build_dependency_files);
  virtual ~Item();

  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  // The toolchain context the item was defined in; not owned.
  const Settings* settings() const { return settings_; }

  const Label& label() const { return label_; }

  // The build files read while running the defining scope, such as imports.
  const std::set<SourceFile>& build_dependency_files() const {
    return build_dependency_files_;
  }

  // Where errors about the item are placed; null until the creator sets it.
  const ParseNode* defined_from() const { return defined_from_; }
  void set_defined_from(const ParseNode* node) { defined_from_ = node; }

  const Visibility& visibility() const { return visibility_; }
  Visibility& visibility() { return visibility_; }

  // The item as the named kind, or null when it is another kind.
  virtual Config* AsConfig();
  virtual const Config* AsConfig() const;
  virtual Pool* AsPool();
  virtual const Pool* AsPool() const;
  virtual Target* AsTarget();
  virtual const Target* AsTarget() const;
  virtual Toolchain* AsToolchain();
  virtual const Toolchain* AsToolchain() const;

  // Run by the builder once everything the item depends on is resolved.
  // False with `err` set on failure. The base does nothing.
  virtual bool OnResolved(Err* err);

 private:
  const Settings* settings_;
  Label label_;
  std::set<SourceFile> build_dependency_files_;
  const ParseNode* defined_from_ = nullptr;
  Visibility visibility_;
};

#endif  // MODEL_ITEM_H_
