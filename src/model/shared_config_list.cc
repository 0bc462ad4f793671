#include "model/shared_config_list.h"

#include <utility>

#include "model/config.h"
#include "model/shared_list_walk.h"

namespace {

uint32_t FlagsOf(const LabelConfigPair& pair) {
  if (!pair.ptr) return 0;
  const ConfigValues& values = pair.ptr->resolved_values();
  uint32_t flags = 0;
  if (!values.lib_dirs().empty() || !values.libs().empty() ||
      !values.framework_dirs().empty() || !values.frameworks().empty())
    flags |= SharedConfigList::kLibrarySettings;
  if (values.uses_precompiled_headers())
    flags |= SharedConfigList::kPrecompiledHeader;
  if (!values.inputs().empty()) flags |= SharedConfigList::kInputs;
  return flags;
}

}  // namespace

ptrdiff_t SharedConfigList::Flat::IndexOf(const LabelConfigPair* pair) const {
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i]->label == pair->label) return static_cast<ptrdiff_t>(i);
  }
  return -1;
}

void SharedConfigList::AddOwn(const UniqueVector<LabelConfigPair>* list) {
  if (list->empty()) return;
  Part part;
  part.own = list;
  parts_.push_back(part);
  for (const LabelConfigPair& pair : *list) {
    flags_ |= FlagsOf(pair);
    if (!pair.ptr) unresolved_ = true;
  }
}

void SharedConfigList::AddShared(const SharedConfigList* list) {
  if (list == this || list->empty()) return;
  // A list that only forwards another (a target with no configs of its own
  // and one dependency that has some) is skipped over, so that chains of
  // such targets cost nothing to walk.
  while (list->parts_.size() == 1 && list->parts_[0].shared)
    list = list->parts_[0].shared;
  if (!parts_.empty() && parts_.back().shared == list) return;
  Part part;
  part.shared = list;
  part.shared_id = list->id_;
  parts_.push_back(part);
  flags_ |= list->flags_;
  unresolved_ = unresolved_ || list->unresolved_;
}

template <typename Visit>
void SharedConfigList::Walk(Visit visit) const {
  using Ref = SharedListRef<SharedConfigList>;
  WalkSharedLists(
      this, id_, 1,
      [](const SharedConfigList* list) -> const std::vector<Part>& {
        return list->parts_;
      },
      [&visit](const Part& part, int) {
        if (!part.own) return Ref{part.shared, part.shared_id, 1};
        for (const LabelConfigPair& pair : *part.own) visit(pair);
        return Ref();
      });
}

void SharedConfigList::FlattenInto(Flat* out) const {
  if (unresolved_) {
    UniqueVector<const LabelConfigPair*, PairHash, PairEqual> seen;
    Walk([out, &seen](const LabelConfigPair& pair) {
      if (seen.PushBack(&pair)) out->AppendNew(&pair);
    });
    return;
  }
  // Every pair has its config, and within a run one config is one label:
  // the configs' numbers tell labels apart without hashing them. The visit
  // starts no walk of its own, so one table per thread serves.
  thread_local DenseStampTable<uint8_t> seen;
  seen.NextWalk();
  Walk([out](const LabelConfigPair& pair) {
    uint8_t& met = seen.At(pair.ptr->dense_id());
    if (met) return;
    met = 1;
    out->AppendNew(&pair);
  });
}

void SharedConfigList::FlattenInto(UniqueVector<LabelConfigPair>* out) const {
  Walk([out](const LabelConfigPair& pair) { out->PushBack(pair); });
}
