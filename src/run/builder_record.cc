#include "run/builder_record.h"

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
  // Dependency lists are mostly written in label order, which makes the
  // hinted insertion take constant time.
  size_t before = all_deps_.size();
  all_deps_.insert(all_deps_.end(), record);
  if (all_deps_.size() == before || record->resolved()) return;
  ++unresolved_count_;
  record->waiting_on_resolution_.push_back(this);
}
