#include "model/shared_config_list.h"

#include <unordered_set>
#include <utility>

#include "model/config.h"

namespace {

uint32_t FlagsOf(const LabelConfigPair& pair) {
  if (!pair.ptr) return 0;
  const ConfigValues& values = pair.ptr->resolved_values();
  uint32_t flags = 0;
  if (!values.lib_dirs().empty() || !values.libs().empty() ||
      !values.framework_dirs().empty() || !values.frameworks().empty())
    flags |= SharedConfigList::kLibrarySettings;
  if (!values.precompiled_header().empty() ||
      !values.precompiled_source().is_null())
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
  std::unordered_set<const SharedConfigList*> entered;
  // Depth-first by hand: a chain of dependencies can be thousands deep.
  std::vector<std::pair<const SharedConfigList*, size_t>> stack;
  entered.insert(this);
  stack.emplace_back(this, 0);
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next == list->parts_.size()) {
      stack.pop_back();
      continue;
    }
    const Part& part = list->parts_[next++];
    if (part.own) {
      for (const LabelConfigPair& pair : *part.own) visit(pair);
    } else if (entered.insert(part.shared).second) {
      // `list` and `next` are not used past this point: the push may move
      // them.
      stack.emplace_back(part.shared, 0);
    }
  }
}

void SharedConfigList::FlattenInto(Flat* out) const {
  Walk([out](const LabelConfigPair& pair) { out->PushBack(&pair); });
}

void SharedConfigList::FlattenInto(UniqueVector<LabelConfigPair>* out) const {
  Walk([out](const LabelConfigPair& pair) { out->PushBack(pair); });
}
