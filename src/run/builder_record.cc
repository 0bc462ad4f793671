#include "run/builder_record.h"

#include <algorithm>
#include <utility>

#include "lang/location.h"
#include "lang/parse_tree.h"

const char* ItemTypeName(ItemType type) {
  switch (type) {
    case ItemType::Target:
      return "target";
    case ItemType::Config:
      return "config";
    case ItemType::Toolchain:
      return "toolchain";
    case ItemType::Pool:
      return "pool";
    case ItemType::Unknown:
      break;
  }
  return "unknown";
}

ItemType ItemTypeOf(const Item* item) {
  if (item->AsTarget()) return ItemType::Target;
  if (item->AsConfig()) return ItemType::Config;
  if (item->AsToolchain()) return ItemType::Toolchain;
  if (item->AsPool()) return ItemType::Pool;
  return ItemType::Unknown;
}

bool BuilderRecordLess::operator()(const BuilderRecord* a,
                                   const BuilderRecord* b) const {
  return a->label() < b->label();
}

BuilderRecord::BuilderRecord(ItemType kind, const Label& label,
                             const ParseNode* first_reference)
    : kind_(kind), label_(label), first_reference_(first_reference) {}

BuilderRecord::~BuilderRecord() = default;

bool BuilderRecord::NoteReference(const ParseNode* reference) {
  if (!reference) return false;
  if (least_reference_ &&
      !IsBeforeInFileOrder(reference->Range().begin(),
                           least_reference_->Range().begin())) {
    return false;
  }
  least_reference_ = reference;
  return true;
}

std::vector<const BuilderRecord*> BuilderRecord::unresolved_deps() const {
  std::vector<const BuilderRecord*> result;
  for (const BuilderRecord* dep : all_deps_) {
    if (!dep->resolved()) result.push_back(dep);
  }
  return result;
}

void BuilderRecord::AddDep(BuilderRecord* record) {
  // Dependency lists are mostly written in label order, which makes this an
  // append.
  auto at = all_deps_.end();
  if (!all_deps_.empty() && !BuilderRecordLess()(all_deps_.back(), record)) {
    at = std::lower_bound(all_deps_.begin(), all_deps_.end(), record,
                          BuilderRecordLess());
    if (*at == record) return;
  }
  all_deps_.insert(at, record);
  if (record->resolved()) return;
  ++unresolved_count_;
  record->waiting_on_resolution_.push_back(this);
}

void BuilderRecord::AddDeps(const std::vector<BuilderRecord*>& deps) {
  if (!all_deps_.empty()) {
    for (BuilderRecord* dep : deps) AddDep(dep);
    return;
  }
  // Sorted once as a whole, by merging the ascending runs it is made of:
  // lists are mostly written in label order, a few runs of it (a list of
  // libraries, then one of applications), and inserting one by one would
  // shift the vector for every entry of a list written in reverse order.
  all_deps_ = deps;
  BuilderRecordLess less;
  std::vector<size_t> run_starts;
  for (size_t i = 0; i < all_deps_.size(); ++i) {
    if (i == 0 || !less(all_deps_[i - 1], all_deps_[i])) run_starts.push_back(i);
  }
  run_starts.push_back(all_deps_.size());
  while (run_starts.size() > 2) {
    std::vector<size_t> merged;
    for (size_t r = 0; r + 1 < run_starts.size(); r += 2) {
      merged.push_back(run_starts[r]);
      if (r + 2 < run_starts.size()) {
        std::inplace_merge(all_deps_.begin() + run_starts[r],
                           all_deps_.begin() + run_starts[r + 1],
                           all_deps_.begin() + run_starts[r + 2], less);
      }
    }
    merged.push_back(all_deps_.size());
    run_starts.swap(merged);
  }
  // One record per label, so repeats are the same pointer, side by side.
  all_deps_.erase(std::unique(all_deps_.begin(), all_deps_.end()),
                  all_deps_.end());
  for (BuilderRecord* dep : all_deps_) {
    if (dep->resolved()) continue;
    ++unresolved_count_;
    dep->waiting_on_resolution_.push_back(this);
  }
}
