/*
 * Implements what target and config descriptions have in common: choosing keys, writing labels,
 * and turning paths and build-language values into generic values. The subclass supplies the
 * item's toolchain through GetToolchainLabel(); it is fetched at the first label and then cached
 * to decide whether later labels need their toolchain written. The free functions at the end keep
 * no state and can be used without a builder.
 */
#include "description/description_builder.h"

#include <cstdint>
#include <utility>

#include "lang/scope.h"
#include "lang/value.h"
#include "model/config.h"

// Copied item by item because requested_ is a set of another type: its transparent comparator lets
// a string_view be looked up without building a string.
DescriptionBuilder::DescriptionBuilder(std::set<std::string> requested,
                                       bool all, bool tree, bool blame)
    : requested_(requested.begin(), requested.end()),
      all_(all),
      tree_(tree),
      blame_(blame) {}

bool DescriptionBuilder::IsRequested(std::string_view key) const {
  // Tested first, since the test below is true for every key of a whole summary and would bring a
  // left-out key back.
  if (!left_out_.empty() && left_out_.find(key) != left_out_.end())
    return false;
  return requested_.empty() || requested_.find(key) != requested_.end();
}

std::string DescriptionBuilder::FormatLabel(const Label& label) const {
  return label.GetUserVisibleName(ShowsToolchain(label));
}

void DescriptionBuilder::AppendFormattedLabel(const Label& label,
                                              std::string* out) const {
  label.AppendUserVisibleName(ShowsToolchain(label), out);
}

// Fills the cache that the inline check reads, so the first label always comes through here. The
// base constructor could not do it, as a virtual call there does not reach the subclass.
bool DescriptionBuilder::ShowsToolchainSlow(const Label& label) const {
  if (!toolchain_) {
    toolchain_ = GetToolchainLabel();
    own_toolchain_plain_ = toolchain_->toolchain_dir().is_null() &&
                           toolchain_->toolchain_name().empty();
  }
  // The label's toolchain compared part by part, as the labels would
  // compare, without making a label of it. Names are interned, so the same
  // text is mostly the same string: asked for every config of every target.
  const std::string& name = label.toolchain_name();
  // If the item's toolchain label has a toolchain of its own, no label can match it and each one
  // is written with its toolchain.
  const std::string& own_name = toolchain_->name();
  return !(label.toolchain_dir() == toolchain_->dir() &&
           (&name == &own_name || name == own_name) &&
           toolchain_->toolchain_dir().is_null() &&
           toolchain_->toolchain_name().empty());
}

void DescriptionBuilder::AppendConfigLabels(
    GenericValue* list, const UniqueVector<LabelConfigPair>& configs,
    int level) const {
  // An explicit stack of the lists being written, not recursion: configs
  // may nest deeper than the call stack could follow. The texts are moved
  // into the list: a list of the configs of a large tree's target is long.
  GenericValue::ListStorage& items = list->GetList();
  // Makes room for the top level only; with tree set the nested labels may still make the list
  // grow.
  items.reserve(items.size() + configs.size());
  struct Pending {
    const UniqueVector<LabelConfigPair>* configs;
    size_t next = 0;
  };
  std::vector<Pending> stack = {{&configs}};
  while (!stack.empty()) {
    // Refers into `stack`, which the push_back() below may move. `next` is therefore advanced
    // first, and `pending` is not touched after the push.
    Pending& pending = stack.back();
    if (pending.next == pending.configs->size()) {
      stack.pop_back();
      continue;
    }
    const LabelConfigPair& pair = (*pending.configs)[pending.next++];
    // One list on the stack means depth `level`. With level 1 the first labels get 2 blanks, and
    // their sub-configs, with two lists on the stack, get 4.
    const size_t depth = static_cast<size_t>(level) + stack.size() - 1;
    items.emplace_back(depth ? std::string(2 * depth, ' ') +
                                   FormatLabel(pair.label)
                             : FormatLabel(pair.label));
    // Visited configs are not remembered: one reached along two paths is written out twice, and
    // the walk ends only if sub-configs form no cycle. A null `ptr` still gets its label, but no
    // descent.
    if (tree_ && pair.ptr) stack.push_back({&pair.ptr->configs()});
  }
}

void DescriptionBuilder::FillInPrecompiledHeader(
    GenericValue* dict, const ConfigValues& values) const {
  if (IsRequested("precompiled_header") &&
      !values.precompiled_header().empty()) {
    dict->SetDictEntry("precompiled_header",
                       GenericValue(values.precompiled_header()));
  }
  if (IsRequested("precompiled_source") &&
      !values.precompiled_source().is_null()) {
    dict->SetDictEntry("precompiled_source",
                       GenericValue(values.precompiled_source().value()));
  }
}

// Key, getter and bit of a row must belong to the same list: target descriptions test the bit
// first and pass over a list whose bit is not set. The 9 has to match the rows, since with fewer
// rows the rest would be zeroed and have a null key.
const FlagListKey kFlagListKeys[9] = {
    {"arflags", &ConfigValues::arflags, kArflagsBit},
    {"asmflags", &ConfigValues::asmflags, kAsmflagsBit},
    {"cflags", &ConfigValues::cflags, kCflagsBit},
    {"cflags_c", &ConfigValues::cflags_c, kCflagsCBit},
    {"cflags_cc", &ConfigValues::cflags_cc, kCflagsCcBit},
    {"cflags_objc", &ConfigValues::cflags_objc, kCflagsObjcBit},
    {"cflags_objcc", &ConfigValues::cflags_objcc, kCflagsObjccBit},
    {"rustflags", &ConfigValues::rustflags, kRustflagsBit},
    {"defines", &ConfigValues::defines, kDefinesBit},
};

// Empty paths become null instead of being dropped, so item i of the result still stands for
// files[i].
GenericValue RenderFileList(const std::vector<SourceFile>& files) {
  GenericValue list(GenericValueType::kList);
  for (const SourceFile& file : files)
    list.GetList().push_back(PathOrNull(file));
  return list;
}

GenericValue PathOrNull(const SourceFile& file) {
  return file.is_null() ? GenericValue() : GenericValue(file.value());
}

GenericValue PathOrNull(const SourceDir& dir) {
  return dir.is_null() ? GenericValue() : GenericValue(dir.value());
}

// Calls itself for list items and scope variables, so values nested very deeply use call stack
// accordingly.
GenericValue ValueToGenericValue(const Value& value) {
  switch (value.type()) {
    case ValueType::kBoolean:
      return GenericValue(value.boolean_value());
    // For example 4294967297 becomes 1 and 2147483648 becomes -2147483648.
    case ValueType::kInteger:
      // A generic integer has 32 bits: keep the low ones, as two's
      // complement.
      return GenericValue(static_cast<int32_t>(
          static_cast<uint32_t>(static_cast<uint64_t>(value.int_value()))));
    case ValueType::kString:
      return GenericValue(value.string_value());
    case ValueType::kList: {
      GenericValue list(GenericValueType::kList);
      for (const Value& item : value.list_value())
        list.GetList().push_back(ValueToGenericValue(item));
      return list;
    }
    case ValueType::kScope: {
      GenericValue dict(GenericValueType::kDictionary);
      // A scope value without a scope gives an empty dictionary, not null.
      if (const Scope* scope = value.scope_value()) {
        for (const auto& [name, item] : scope->GetOwnValues())
          dict.SetDictEntry(name, ValueToGenericValue(item));
      }
      return dict;
    }
    case ValueType::kNone:
      break;
  }
  return GenericValue();
}
