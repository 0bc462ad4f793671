#include "model/shared_config_list.h"

#include <utility>

#include "base/logging.h"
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
  CHECK(!packed_);
  for (const LabelConfigPair& pair : *list) {
    parts_.push_back({&pair, 0, pair.ptr ? pair.ptr->dense_id() : 0});
    flags_ |= FlagsOf(pair);
    if (!pair.ptr) unresolved_ = true;
  }
}

void SharedConfigList::AddShared(const SharedConfigList* list) {
  CHECK(!packed_);
  if (list == this || list->empty()) return;
  Part part = {list->parts_data(), static_cast<uint32_t>(list->parts_count()),
               list->id_};
  // A list that only forwards another (a target with no configs of its own
  // and one dependency that has some) is skipped over, so that chains of
  // such targets cost nothing to walk.
  for (;;) {
    const Part* inner = static_cast<const Part*>(part.pointer);
    if (part.count != 1 || !inner->count) break;
    part = *inner;
  }
  if (!parts_.empty() && parts_.back().count &&
      parts_.back().pointer == part.pointer)
    return;
  parts_.push_back(part);
  flags_ |= list->flags_;
  unresolved_ = unresolved_ || list->unresolved_;
}

void SharedConfigList::Pack() {
  if (packed_ || parts_.empty()) return;
  // Numbered again as the lists are finished (empty ones never are): the
  // lists a walk of a large graph enters then lie close together in its
  // table instead of among the numbers of every list ever made.
  id_ = NextDenseId<SharedConfigList>();
  packed_ = PackSharedListParts(parts_);
  packed_count_ = static_cast<uint32_t>(parts_.size());
  std::vector<Part>().swap(parts_);
}

template <typename Visit>
void SharedConfigList::Walk(Visit visit) const {
  using Ref = SharedListRef<Part>;
  WalkSharedLists(
      MakeSharedListRef(parts_data(), parts_count(), id_, 1),
      [&visit](const Part& part, int) {
        if (part.count)
          return Ref{static_cast<const Part*>(part.pointer), part.count,
                     part.id, 1};
        visit(part);
        return Ref();
      },
      [](const Part& part) -> const void* {
        return part.count ? part.pointer : nullptr;
      });
}

void SharedConfigList::FlattenInto(Flat* out) const {
  if (unresolved_) {
    UniqueVector<const LabelConfigPair*, PairHash, PairEqual> seen;
    Walk([out, &seen](const Part& part) {
      const auto* pair = static_cast<const LabelConfigPair*>(part.pointer);
      if (seen.PushBack(pair)) out->AppendNew(pair);
    });
    return;
  }
  // Every pair has its config, and within a run one config is one label:
  // the configs' numbers tell labels apart without hashing them. The visit
  // starts no walk of its own, so one table per thread serves.
  thread_local DenseStampTable<uint8_t> seen;
  seen.NextWalk();
  Walk([out](const Part& part) {
    uint8_t& met = seen.At(part.id);
    if (met) return;
    met = 1;
    out->AppendNew(static_cast<const LabelConfigPair*>(part.pointer));
  });
}

void SharedConfigList::FlattenInto(UniqueVector<LabelConfigPair>* out) const {
  Walk([out](const Part& part) {
    out->PushBack(*static_cast<const LabelConfigPair*>(part.pointer));
  });
}
