#ifndef RUN_BUILDER_RECORD_H_
#define RUN_BUILDER_RECORD_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "model/item.h"
#include "model/label.h"

class ParseNode;

// The kind of item a label names.
enum class ItemType : int {
  Unknown = 0,
  Target = 1,
  Config = 2,
  Toolchain = 3,
  Pool = 4,
};

// "target", "config", "toolchain", "pool"; "unknown" for anything else.
const char* ItemTypeName(ItemType type);

// The kind of `item` by its casts (target, config, toolchain, pool).
ItemType ItemTypeOf(const Item* item);

class BuilderRecord;

// Orders records by label, so that walks over them (such as the cycle
// search) do not depend on where records happen to be allocated.
struct BuilderRecordLess {
  bool operator()(const BuilderRecord* a, const BuilderRecord* b) const;
};
// Records in label order, each once: a sorted vector, since a record's
// dependencies are filed all at once and then only walked.
using BuilderRecordSet = std::vector<BuilderRecord*>;

// The builder's bookkeeping of one label: the item once defined, what it
// depends on, what still blocks it and who waits for it. Main thread only.
class BuilderRecord {
 public:
  BuilderRecord(ItemType kind, const Label& label,
                const ParseNode* first_reference);
  ~BuilderRecord();

  BuilderRecord(const BuilderRecord&) = delete;
  BuilderRecord& operator=(const BuilderRecord&) = delete;

  ItemType kind() const { return kind_; }
  const Label& label() const { return label_; }

  // Null until the item is defined.
  Item* item() { return item_.get(); }
  const Item* item() const { return item_.get(); }
  void set_item(std::unique_ptr<Item> item) { item_ = std::move(item); }

  // The first request for this label; not owned, may be null.
  const ParseNode* first_reference() const { return first_reference_; }

  // Of the dependency entries naming this label so far, the one first in
  // file order; null until one is noted. Unlike the first reference, it does
  // not depend on the order in which the files happened to run.
  const ParseNode* least_reference() const { return least_reference_; }
  // Notes a dependency entry naming this label; true when it became the
  // least reference.
  bool NoteReference(const ParseNode* reference);

  bool should_generate() const { return should_generate_; }
  void set_should_generate(bool value) { should_generate_ = value; }

  bool resolved() const { return resolved_; }
  void set_resolved(bool value) { resolved_ = value; }

  // Defined, and nothing it depends on is unresolved.
  bool can_resolve() const { return item_ && unresolved_count_ == 0; }

  const BuilderRecordSet& all_deps() const { return all_deps_; }
  // The dependencies not resolved yet, in label order.
  std::vector<const BuilderRecord*> unresolved_deps() const;
  // The records that wait for this one to resolve, each once, in the order
  // they were filed: sort them where the order matters.
  std::vector<BuilderRecord*>& waiting_on_resolution() {
    return waiting_on_resolution_;
  }

  // Records that this depends on `record`; an unresolved one blocks this.
  void AddDep(BuilderRecord* record);
  // Records that this depends on each of `deps` (any order, repeats
  // allowed), as AddDep() on each would.
  void AddDeps(const std::vector<BuilderRecord*>& deps);

  // The records of the item's dependency entries in the order the builder
  // filed them, repeats included, until it resolves the item with them.
  std::vector<BuilderRecord*>& filed_deps() { return filed_deps_; }
  // One dependency that blocked this has been resolved.
  void DepResolved() { --unresolved_count_; }

 private:
  ItemType kind_;
  Label label_;
  std::unique_ptr<Item> item_;
  const ParseNode* first_reference_;
  const ParseNode* least_reference_ = nullptr;
  bool should_generate_ = false;
  bool resolved_ = false;
  BuilderRecordSet all_deps_;
  // Of all_deps_, those unresolved when filed and not resolved since: the
  // dependencies themselves are told by their resolved() flags, and a
  // count spares a tree node per edge on the main thread.
  size_t unresolved_count_ = 0;
  std::vector<BuilderRecord*> waiting_on_resolution_;
  std::vector<BuilderRecord*> filed_deps_;
};

#endif  // RUN_BUILDER_RECORD_H_
