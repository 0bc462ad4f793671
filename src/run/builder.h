#ifndef RUN_BUILDER_H_
#define RUN_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/hash_slot_table.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/item.h"
#include "model/label.h"
#include "run/builder_record.h"

class Err;
class Loader;
class ParseNode;
class Target;
class Toolchain;

// Turns the items build files define into a resolved graph: one record per
// label, dependencies recorded as items arrive, the build files of wanted
// dependencies requested from the loader, and each item resolved once
// everything it depends on is. Main thread only.
class Builder {
 public:
  // Called once for each record that is both to be generated and resolved.
  using ResolvedCallback = std::function<void(const BuilderRecord*)>;
  // Called once for each item that is to be generated as soon as it is
  // defined, before it resolves.
  using DefinedCallback = std::function<void(const BuilderRecord*)>;
  // Each record lives in its node: one allocation per label.
  using RecordMap = std::map<Label, BuilderRecord>;

  // `loader` is not owned and must outlive the builder's use of it.
  explicit Builder(Loader* loader);
  ~Builder();

  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Files a newly defined item, taking ownership. Errors go to g_scheduler;
  // at the end it gives back the unit of work that posting it took.
  void ItemDefined(std::unique_ptr<Item> item);

  // The toolchain defined under `label`, or null.
  const Toolchain* GetToolchain(const Label& label) const;

  // Every defined, to-be-generated item (resolved or not), in label order.
  std::vector<const Item*> GetAllGeneratedItems() const;
  // The same, targets only.
  std::vector<const Target*> GetAllGeneratedTargets() const;

  // The record of `label`, or null.
  const BuilderRecord* GetRecord(const Label& label) const;
  // Every record, in label order.
  const RecordMap& records() const { return records_; }
  // Whether every record to generate has resolved: the usual end of a run,
  // told without walking records() in label order.
  bool AllWantedResolved() const;

  // Depth-first search from `record` over unresolved dependencies. True
  // when one is found: `path` then begins and ends with the same record.
  bool CheckForCycle(const BuilderRecord* record,
                     std::vector<const BuilderRecord*>* path) const;

  void set_resolved_callback(ResolvedCallback callback) {
    resolved_callback_ = std::move(callback);
  }
  void set_defined_callback(DefinedCallback callback) {
    defined_callback_ = std::move(callback);
  }

  // The steps below are public for the post-run checks and tests.

  // The record of `label`, made with `kind` when new; null with "Item type
  // does not match." when it was seen as another kind.
  BuilderRecord* GetOrCreateRecord(const Label& label,
                                   const ParseNode* request_from, ItemType kind,
                                   Err* err);

  // Marks `record` and, transitively, what it depends on as to be
  // generated, loading their build files.
  void SetShouldGenerate(BuilderRecord* record, bool force);

  // Resolves a record that can_resolve(), then every waiter that becomes
  // resolvable.
  bool ResolveItem(BuilderRecord* record, Err* err);

  // The defined record of `label` whose item is of `kind`; null with `err`
  // set at `origin` otherwise.
  const BuilderRecord* GetResolvedRecordOfType(const Label& label,
                                               const ParseNode* origin,
                                               ItemType kind, Err* err) const;

 private:
  // Records the dependencies of the item just filed in `record`.
  bool AddDeps(BuilderRecord* record, Err* err);
  // Files the entries one by one; false at the first that fails.
  bool AddDepEntries(BuilderRecord* record, Err* err);
  // Fills the resolved pointers of `record`'s item.
  bool ResolveDeps(BuilderRecord* record, Err* err);
  // Marks `record` as to be generated; false when it already was.
  bool MarkShouldGenerate(BuilderRecord* record);
  // Resolves `record` alone, its waiters left as they are.
  bool ResolveOne(BuilderRecord* record, Err* err);
  // The record filed under `label`, or null.
  BuilderRecord* FindRecord(const Label& label) const;
  // Makes room in the index for `count` more records.
  void ReserveRecords(size_t count);
  // `dep`, which an entry naming `label` filed, when it is a defined `kind`
  // ready to resolve with; null with `err` set at `origin` otherwise.
  const BuilderRecord* CheckResolvedRecord(const BuilderRecord* dep,
                                           const Label& label,
                                           const ParseNode* origin,
                                           ItemType kind, Err* err) const;
  // Asks the loader for the build file that defines `record`'s label.
  void RequestBuildFile(const BuilderRecord* record);
  // The build file of `dir`, formed once per directory: every record of
  // the directory asks for it, and forming it normalises and interns text.
  const SourceFile& BuildFileOf(const SourceDir& dir);

  Loader* loader_;
  RecordMap records_;
  // The last record created: dependency lists are mostly in label order,
  // so the next one usually goes right after it.
  RecordMap::iterator last_created_ = records_.end();
  // The same records by label hash, each slot's payload the record's
  // address: every dependency entry is looked up on the main thread, and
  // ordered lookups compare the label texts all the way down.
  HashSlotTable index_;
  // By the interned text of the directory.
  std::unordered_map<const std::string*, SourceFile> build_files_;
  ResolvedCallback resolved_callback_;
  DefinedCallback defined_callback_;
};

#endif  // RUN_BUILDER_H_
