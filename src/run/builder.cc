#include "run/builder.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "model/config.h"
#include "model/pool.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "run/loader.h"
#include "run/scheduler.h"
#include "run/trace.h"

namespace {

std::string NameOf(const Label& label) {
  return label.GetUserVisibleName(false);
}

// The word for what `item` is, by its casts in this order.
const char* ItemKindWord(const Item* item) {
  if (item->AsConfig()) return "config";
  if (item->AsTarget()) return "target";
  if (item->AsToolchain()) return "toolchain";
  if (item->AsPool()) return "pool";
  return "this thing that I have no idea what it is";
}

bool IsOfKind(const Item* item, ItemType kind) {
  switch (kind) {
    case ItemType::Target:
      return item->AsTarget() != nullptr;
    case ItemType::Config:
      return item->AsConfig() != nullptr;
    case ItemType::Toolchain:
      return item->AsToolchain() != nullptr;
    case ItemType::Pool:
      return item->AsPool() != nullptr;
    case ItemType::Unknown:
      break;
  }
  return false;
}

// A depth-first search for a cycle through unresolved dependencies.
// `cleared` holds records fully searched without finding one: nothing they
// reach is on a cycle or on the current path (else they would be on that
// cycle themselves), so searching them again can only repeat the failure.
// Without it, a large graph left unresolved by one missing dependency at
// its bottom would be searched once per path, which grows exponentially.
// The walk keeps its own stack: a chain of dependencies may be far longer
// than the thread's stack could follow.
bool FindCycle(const BuilderRecord* record,
               std::vector<const BuilderRecord*>* path,
               std::set<const BuilderRecord*>* cleared) {
  // The unresolved dependencies of each record on the path, and the one to
  // look at next.
  std::vector<std::pair<std::vector<const BuilderRecord*>, size_t>> next;
  path->push_back(record);
  next.emplace_back(record->unresolved_deps(), 0);
  while (!next.empty()) {
    const BuilderRecord* current = path->back();
    auto& [deps, index] = next.back();
    if (index == deps.size()) {
      path->pop_back();
      next.pop_back();
      cleared->insert(current);
      continue;
    }
    const BuilderRecord* dep = deps[index++];
    auto found = std::find(path->begin(), path->end(), dep);
    if (found != path->end()) {
      path->erase(path->begin(), found);
      path->push_back(dep);
      return true;
    }
    if (cleared->count(dep)) continue;
    path->push_back(dep);
    next.emplace_back(dep->unresolved_deps(), 0);
  }
  return false;
}

}  // namespace

Builder::Builder(Loader* loader) : loader_(loader) {}

Builder::~Builder() = default;

void Builder::ItemDefined(std::unique_ptr<Item> item) {
  ScopedTrace trace(TraceItemType::Define, item->label());
  trace.RecordToolchain(item->settings()->toolchain_label());

  Err err;
  ItemType kind = ItemTypeOf(item.get());
  BuilderRecord* record =
      GetOrCreateRecord(item->label(), item->defined_from(), kind, &err);
  if (record && record->item()) {
    err =
        Err(item->defined_from(), "Duplicate definition.",
            "The item\n  " + NameOf(item->label()) + "\nwas already defined.");
    err.AddSubError(
        Err(record->item()->defined_from(), "Previous definition:"));
  } else if (record) {
    record->set_item(std::move(item));
    if (AddDeps(record, &err)) {
      Item* filed = record->item();
      const Settings* settings = filed->settings();
      switch (kind) {
        case ItemType::Target:
          if (record->should_generate() || settings->is_default())
            SetShouldGenerate(record, true);
          break;
        case ItemType::Toolchain:
          if (record->should_generate() ||
              filed->label() == settings->default_toolchain_label())
            SetShouldGenerate(record, true);
          loader_->ToolchainLoaded(filed->AsToolchain());
          break;
        case ItemType::Config:
          // Sub-configs are loaded whether or not anything is generated.
          for (const BuilderRecord* dep : record->all_deps())
            RequestBuildFile(dep);
          // Wanted before its sub-configs were known: they are wanted too.
          if (record->should_generate()) SetShouldGenerate(record, true);
          break;
        case ItemType::Pool:
        case ItemType::Unknown:
          break;
      }
      if (record->should_generate() && defined_callback_)
        defined_callback_(record);
    }
  }

  if (err.has_error()) {
    if (g_scheduler) g_scheduler->FailWithError(err);
  } else if (record->can_resolve() && !ResolveItem(record, &err)) {
    if (g_scheduler) g_scheduler->FailWithError(err);
  }

  trace.Finish();
  if (g_scheduler) g_scheduler->DecrementWorkCount();
}

const Toolchain* Builder::GetToolchain(const Label& label) const {
  const BuilderRecord* record = GetRecord(label);
  if (!record || !record->item()) return nullptr;
  return record->item()->AsToolchain();
}

std::vector<const Item*> Builder::GetAllGeneratedItems() const {
  std::vector<const Item*> result;
  for (const auto& [label, record] : records_) {
    if (record.kind() != ItemType::Unknown && record.should_generate() &&
        record.item())
      result.push_back(record.item());
  }
  return result;
}

std::vector<const Target*> Builder::GetAllGeneratedTargets() const {
  std::vector<const Target*> result;
  for (const auto& [label, record] : records_) {
    if (record.kind() == ItemType::Target && record.should_generate() &&
        record.item())
      result.push_back(record.item()->AsTarget());
  }
  return result;
}

const BuilderRecord* Builder::GetRecord(const Label& label) const {
  return FindRecord(label);
}

namespace {

// The index's hash of `label`: the label hash mixed once more, since only
// the low bits pick a slot.
uint64_t IndexHash(const Label& label) {
  return (label.hash() * 0x9e3779b97f4a7c15u) >> 32;
}

BuilderRecord* RecordOf(uint64_t payload) {
  return reinterpret_cast<BuilderRecord*>(static_cast<uintptr_t>(payload));
}

// The slot of `index` holding the record of `label` (whose IndexHash() is
// `hash`), or the empty one where it belongs.
template <typename Index>
auto FindSlot(Index& index, const Label& label, uint64_t hash) {
  return index.Find(hash, [&label](uint64_t payload) {
    return RecordOf(payload)->label() == label;
  });
}

}  // namespace

BuilderRecord* Builder::FindRecord(const Label& label) const {
  return RecordOf(FindSlot(index_, label, IndexHash(label))->payload);
}

bool Builder::AllWantedResolved() const {
  // Each record's address comes from the index's array, not from the record
  // before it as in the map's walk, so the reads of many scattered records
  // overlap.
  bool all = true;
  index_.ForEachPayload([&all](uint64_t payload) {
    const BuilderRecord* record = RecordOf(payload);
    if (record->should_generate() && !record->resolved()) all = false;
  });
  return all;
}

void Builder::ReserveRecords(size_t count) {
  index_.Reserve(index_.count() + count);
}

bool Builder::CheckForCycle(const BuilderRecord* record,
                            std::vector<const BuilderRecord*>* path) const {
  std::set<const BuilderRecord*> cleared;
  return FindCycle(record, path, &cleared);
}

BuilderRecord* Builder::GetOrCreateRecord(const Label& label,
                                          const ParseNode* request_from,
                                          ItemType kind, Err* err) {
  const uint64_t hash = IndexHash(label);
  HashSlotTable::Slot* found = FindSlot(index_, label, hash);
  BuilderRecord* slot = RecordOf(found->payload);
  if (!slot) {
    auto hint = last_created_ == records_.end() ? records_.end()
                                                : std::next(last_created_);
    last_created_ = records_.emplace_hint(
        hint, std::piecewise_construct, std::forward_as_tuple(label),
        std::forward_as_tuple(kind, label, request_from));
    BuilderRecord* created = &last_created_->second;
    index_.Insert(found, hash, reinterpret_cast<uintptr_t>(created));
    return created;
  }
  if (slot->kind() == kind) return slot;

  *err =
      Err(request_from, "Item type does not match.",
          "The type of " + NameOf(label) + "\nhere is a " + ItemTypeName(kind) +
              " but was previously seen as a " + ItemTypeName(slot->kind()) +
              ".\n\n"
              "The most common cause is that the label of a config was put "
              "in the\n"
              "in the deps section of a target (or vice-versa).");
  if (slot->first_reference())
    err->AddSubError(Err(slot->first_reference(), std::string()));
  return nullptr;
}

void Builder::SetShouldGenerate(BuilderRecord* record, bool force) {
  if (!MarkShouldGenerate(record) && !force) return;

  // Depth first, in the order of each record's dependencies, on a stack of
  // its own: a chain of dependencies may be far longer than the thread's
  // stack could follow.
  std::vector<std::pair<BuilderRecord*, BuilderRecordSet::const_iterator>>
      stack;
  stack.emplace_back(record, record->all_deps().begin());
  while (!stack.empty()) {
    auto& [current, next] = stack.back();
    if (next == current->all_deps().end()) {
      stack.pop_back();
      continue;
    }
    BuilderRecord* dep = *next++;
    if (dep->should_generate()) continue;
    RequestBuildFile(dep);
    MarkShouldGenerate(dep);
    stack.emplace_back(dep, dep->all_deps().begin());
  }
}

bool Builder::MarkShouldGenerate(BuilderRecord* record) {
  if (record->should_generate()) return false;
  record->set_should_generate(true);
  // Resolved before it was wanted: this is the only chance to report it.
  if (record->resolved() && resolved_callback_) resolved_callback_(record);
  return true;
}

bool Builder::ResolveItem(BuilderRecord* record, Err* err) {
  if (!ResolveOne(record, err)) return false;

  // Each waiter that becomes resolvable is resolved, and its own waiters
  // followed, before the next waiter of the same record, in label order:
  // depth first, on a stack of its own, since a chain of dependencies may
  // be far longer than the thread's stack could follow.
  auto sorted_waiters = [](BuilderRecord* current) {
    std::vector<BuilderRecord*>& waiters = current->waiting_on_resolution();
    std::sort(waiters.begin(), waiters.end(), BuilderRecordLess());
    return std::pair<BuilderRecord*, size_t>(current, 0);
  };
  std::vector<std::pair<BuilderRecord*, size_t>> stack;
  stack.push_back(sorted_waiters(record));
  while (!stack.empty()) {
    auto& [current, next] = stack.back();
    std::vector<BuilderRecord*>& waiters = current->waiting_on_resolution();
    if (next == waiters.size()) {
      std::vector<BuilderRecord*>().swap(waiters);
      stack.pop_back();
      continue;
    }
    BuilderRecord* waiter = waiters[next++];
    waiter->DepResolved();
    if (!waiter->can_resolve()) continue;
    if (!ResolveOne(waiter, err)) return false;
    stack.push_back(sorted_waiters(waiter));
  }
  return true;
}

bool Builder::ResolveOne(BuilderRecord* record, Err* err) {
  if (!ResolveDeps(record, err)) return false;
  // Resolved pointers hold what the filed records gave.
  std::vector<BuilderRecord*>().swap(record->filed_deps());

  record->set_resolved(true);
  if (!record->item()->OnResolved(err)) return false;
  if (record->should_generate() && resolved_callback_)
    resolved_callback_(record);
  return true;
}

const BuilderRecord* Builder::GetResolvedRecordOfType(const Label& label,
                                                      const ParseNode* origin,
                                                      ItemType kind,
                                                      Err* err) const {
  return CheckResolvedRecord(FindRecord(label), label, origin, kind, err);
}

const BuilderRecord* Builder::CheckResolvedRecord(const BuilderRecord* record,
                                                  const Label& label,
                                                  const ParseNode* origin,
                                                  ItemType kind,
                                                  Err* err) const {
  if (!record) {
    *err =
        Err(origin, "Item not found",
            "\"" + NameOf(label) + "\" doesn't\nrefer to an existent thing.");
    return nullptr;
  }
  const Item* item = record->item();
  if (!item) {
    *err = Err(origin, "Item not resolved.",
               "\"" + NameOf(label) + "\" hasn't been resolved.\n");
    return nullptr;
  }
  if (IsOfKind(item, kind)) return record;

  std::string wanted = ItemTypeName(kind);
  *err = Err(origin, "This is not a " + wanted,
             "\"" + NameOf(label) + "\" refers to a " + ItemKindWord(item) +
                 " instead of a " + wanted + ".");
  return nullptr;
}

bool Builder::AddDeps(BuilderRecord* record, Err* err) {
  Item* item = record->item();
  // Room for every entry at once: a define may bring thousands (a group of
  // the whole tree), and growing the index step by step rehashes it.
  size_t entries = 1;
  if (const Target* target = item->AsTarget()) {
    entries += target->public_deps().size() + target->private_deps().size() +
               target->data_deps().size() + target->configs().size() +
               target->all_dependent_configs().size() +
               target->public_configs().size();
  } else if (const Config* config = item->AsConfig()) {
    entries += config->configs().size();
  } else if (const Toolchain* toolchain = item->AsToolchain()) {
    entries += toolchain->deps().size() + toolchain->GetTools().size();
  }
  ReserveRecords(entries);
  std::vector<BuilderRecord*>& filed = record->filed_deps();
  filed.reserve(entries);

  bool ok = AddDepEntries(record, err);
  record->AddDeps(filed);
  return ok;
}

bool Builder::AddDepEntries(BuilderRecord* record, Err* err) {
  std::vector<BuilderRecord*>& filed = record->filed_deps();
  // Files one dependency entry; false when its label is of another kind.
  auto add = [this, &filed, err](const Label& label, const ParseNode* origin,
                                 ItemType kind) {
    BuilderRecord* dep = GetOrCreateRecord(label, origin, kind, err);
    if (!dep) return false;
    filed.push_back(dep);
    // A file already asked for learns of the earlier reference, so that its
    // errors name the same includer whichever file ran first.
    if (dep->NoteReference(origin) && dep->should_generate()) {
      loader_->NoteRequest(BuildFileOf(label.dir()),
                           dep->least_reference()->Range(),
                           label.GetToolchainLabel());
    }
    return true;
  };
  auto add_targets = [&add](const LabelTargetVector& deps) {
    for (const LabelTargetPair& dep : deps) {
      if (!add(dep.label, dep.origin, ItemType::Target)) return false;
    }
    return true;
  };
  auto add_configs = [&add](const UniqueVector<LabelConfigPair>& configs) {
    for (const LabelConfigPair& config : configs) {
      if (!add(config.label, config.origin, ItemType::Config)) return false;
    }
    return true;
  };

  Item* item = record->item();
  if (const Target* target = item->AsTarget()) {
    if (!add_targets(target->public_deps()) ||
        !add_targets(target->private_deps()) ||
        !add_targets(target->data_deps()) || !add_configs(target->configs()) ||
        !add_configs(target->all_dependent_configs()) ||
        !add_configs(target->public_configs()))
      return false;
    const LabelPoolPair& pool = target->action_values().pool;
    if (!pool.label.is_null() && !add(pool.label, pool.origin, ItemType::Pool))
      return false;
    return add(target->settings()->toolchain_label(), target->defined_from(),
               ItemType::Toolchain);
  }
  if (const Config* config = item->AsConfig())
    return add_configs(config->configs());
  if (const Toolchain* toolchain = item->AsToolchain()) {
    if (!add_targets(toolchain->deps())) return false;
    for (const Tool* tool : toolchain->GetTools()) {
      const LabelPoolPair& pool = tool->pool();
      if (!pool.label.is_null() &&
          !add(pool.label, pool.origin, ItemType::Pool))
        return false;
    }
    return true;
  }
  return true;
}

bool Builder::ResolveDeps(BuilderRecord* record, Err* err) {
  // The entries are walked in the order AddDeps() filed them, so each one's
  // record is at hand; looked up only past where filing stopped.
  const std::vector<BuilderRecord*>& filed = record->filed_deps();
  size_t next = 0;
  // The resolved item of one entry; null with `err` set.
  auto resolve = [this, err, &filed, &next](const Label& label,
                                            const ParseNode* origin,
                                            ItemType kind) -> Item* {
    const BuilderRecord* dep = nullptr;
    if (next < filed.size() && filed[next]->label() == label)
      dep = filed[next++];
    else
      dep = FindRecord(label);
    dep = CheckResolvedRecord(dep, label, origin, kind, err);
    // Records own their items; the const view is only the lookup's.
    return dep ? const_cast<Item*>(dep->item()) : nullptr;
  };
  auto resolve_targets = [&resolve](LabelTargetVector* deps) {
    for (LabelTargetPair& dep : *deps) {
      Item* item = resolve(dep.label, dep.origin, ItemType::Target);
      if (!item) return false;
      dep.ptr = item->AsTarget();
    }
    return true;
  };
  auto resolve_configs = [&resolve](UniqueVector<LabelConfigPair>* configs) {
    for (size_t i = 0; i < configs->size(); ++i) {
      LabelConfigPair& config = configs->mutable_at(i);
      Item* item = resolve(config.label, config.origin, ItemType::Config);
      if (!item) return false;
      config.ptr = item->AsConfig();
    }
    return true;
  };
  // The pool of `entry`, requested from `request_from`; on success the
  // entry becomes the pool's own label and pointer, with no origin.
  auto resolve_pool = [&resolve](LabelPoolPair* entry,
                                 const ParseNode* request_from) {
    Item* item = resolve(entry->label, request_from, ItemType::Pool);
    if (!item) return false;
    const Pool* pool = item->AsPool();
    LabelPoolPair resolved(pool->label());
    resolved.ptr = pool;
    *entry = resolved;
    return true;
  };

  Item* item = record->item();
  if (Target* target = item->AsTarget()) {
    if (!resolve_targets(&target->public_deps()) ||
        !resolve_targets(&target->private_deps()) ||
        !resolve_targets(&target->data_deps()) ||
        !resolve_configs(&target->configs()) ||
        !resolve_configs(&target->all_dependent_configs()) ||
        !resolve_configs(&target->public_configs()))
      return false;
    LabelPoolPair& pool = target->action_values().pool;
    if (!pool.label.is_null() && !resolve_pool(&pool, pool.origin))
      return false;

    const Label& toolchain_label = target->settings()->toolchain_label();
    Item* toolchain =
        resolve(toolchain_label, target->defined_from(), ItemType::Toolchain);
    if (!toolchain) {
      *err = Err(target->defined_from(), "Toolchain for target not defined.",
                 "I was hoping to find a toolchain " + NameOf(toolchain_label));
      return false;
    }
    return target->SetToolchain(toolchain->AsToolchain(), err);
  }
  if (Config* config = item->AsConfig())
    return resolve_configs(&config->configs());
  if (Toolchain* toolchain = item->AsToolchain()) {
    if (!resolve_targets(&toolchain->deps())) return false;
    for (Tool* tool : toolchain->GetTools()) {
      LabelPoolPair pool = tool->pool();
      if (pool.label.is_null()) continue;
      if (!resolve_pool(&pool, toolchain->defined_from())) {
        *err = Err(tool->pool().origin, "Pool for tool not defined.",
                   "I was hoping to find a pool " + NameOf(pool.label));
        return false;
      }
      tool->set_pool(pool);
    }
    return true;
  }
  return true;
}

void Builder::RequestBuildFile(const BuilderRecord* record) {
  const Label& label = record->label();
  LocationRange origin;
  if (const ParseNode* reference = record->least_reference())
    origin = reference->Range();
  else if (record->first_reference())
    origin = record->first_reference()->Range();
  // A config is typically shared by many targets, none of which can resolve
  // before it: behind the loads already queued its file would hold back the
  // whole graph, and with it the writers, until the end of loading.
  if (record->kind() == ItemType::Config) {
    loader_->LoadAhead(BuildFileOf(label.dir()), origin,
                       label.GetToolchainLabel());
    return;
  }
  loader_->Load(BuildFileOf(label.dir()), origin, label.GetToolchainLabel());
}

const SourceFile& Builder::BuildFileOf(const SourceDir& dir) {
  auto [found, inserted] = build_files_.try_emplace(&dir.value());
  if (inserted) found->second = BuildFileForDir(dir);
  return found->second;
}
