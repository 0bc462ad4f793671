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

void SharedConfigList::AddOwn(const UniqueVector<LabelConfigPair>* list) {
  if (list->empty()) return;
  Part part;
  part.own = list;
  parts_.push_back(part);
  for (const LabelConfigPair& pair : *list) flags_ |= FlagsOf(pair);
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
  parts_.push_back(part);
  flags_ |= list->flags_;
}

template <typename Visit>
void SharedConfigList::Walk(Visit visit) const {
  WalkSharedLists(
      this, 1,
      [](const SharedConfigList* list) -> const std::vector<Part>& {
        return list->parts_;
      },
      [&visit](const Part& part, int) {
        if (!part.own) return std::pair<const SharedConfigList*, int>(part.shared, 1);
        for (const LabelConfigPair& pair : *part.own) visit(pair);
        return std::pair<const SharedConfigList*, int>(nullptr, 0);
      });
}

void SharedConfigList::FlattenInto(Flat* out) const {
  Walk([out](const LabelConfigPair& pair) { out->PushBack(&pair); });
}

void SharedConfigList::FlattenInto(UniqueVector<LabelConfigPair>* out) const {
  Walk([out](const LabelConfigPair& pair) { out->PushBack(pair); });
}
