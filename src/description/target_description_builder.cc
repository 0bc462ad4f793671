#include "description/target_description_builder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/string_escape.h"
#include "base/logging.h"
#include "description/description_builder.h"
#include "description/target_list.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "model/config.h"
#include "model/config_values_walk.h"
#include "model/lib_file.h"
#include "model/ordered_set.h"
#include "model/runtime_deps.h"
#include "model/settings.h"
#include "model/substitution_list.h"
#include "model/substitution_pattern.h"
#include "model/target.h"
#include "model/target_walk.h"

namespace {

GenericValue ListItem(const std::string& value) { return GenericValue(value); }
GenericValue ListItem(const SourceDir& dir) { return PathOrNull(dir); }
GenericValue ListItem(const SourceFile& file) { return PathOrNull(file); }
GenericValue ListItem(const LibFile& lib) { return GenericValue(lib.value()); }

GenericValue PatternList(const SubstitutionList& patterns) {
  GenericValue list(GenericValueType::kList);
  for (const SubstitutionPattern& pattern : patterns.list())
    list.AppendStringItem(pattern.ToText());
  return list;
}

GenericValue StringList(const std::vector<std::string>& strings) {
  GenericValue list(GenericValueType::kList);
  for (const std::string& text : strings) list.AppendStringItem(text);
  return list;
}

// Whether the outputs patterns of a per-source target use a placeholder,
// that is whether its outputs depend on its sources.
bool HasOutputPlaceholders(const Target* target) {
  return !target->action_values().outputs.required_types().empty();
}

// Whether the target has per-source outputs to describe.
bool HasSourceOutputs(const Target* target) {
  const OutputType type = target->output_type();
  return type == OutputType::ActionForeach || target->IsBinary() ||
         (type == OutputType::Copy && HasOutputPlaceholders(target));
}

// One of the lists a linked target inherits, or nothing when it is empty.
template <typename T>
std::optional<GenericValue> InheritedList(const OrderedSet<T>& values) {
  if (values.empty()) return std::nullopt;
  GenericValue list(GenericValueType::kList);
  for (const T& value : values) list.GetList().push_back(ListItem(value));
  return list;
}

// The lists a target inherits from what it links, by key.
struct InheritedListKey {
  const char* key;
  std::optional<GenericValue> (*render)(const Target* target);
};
constexpr InheritedListKey kInheritedListKeys[] = {
    {"libs", [](const Target* t) { return InheritedList(t->all_libs()); }},
    {"lib_dirs",
     [](const Target* t) { return InheritedList(t->all_lib_dirs()); }},
    {"frameworks",
     [](const Target* t) { return InheritedList(t->all_frameworks()); }},
    {"framework_dirs",
     [](const Target* t) { return InheritedList(t->all_framework_dirs()); }},
};

}  // namespace

class TargetDescriptionBuilder final : public DescriptionBuilder {
 public:
  TargetDescriptionBuilder(const Target* target, std::set<std::string> what,
                           bool all, bool tree, bool blame,
                           const TargetListSwitches& list_switches)
      : DescriptionBuilder(std::move(what), all, tree, blame),
        target_(target),
        list_switches_(list_switches) {}

  Label GetToolchainLabel() const override {
    return target_->label().GetToolchainLabel();
  }

  GenericValue Build(bool* switches_ok);

  // For a description that shows both the configs and the public configs:
  // where the one list follows from the other, only the public configs are
  // flattened.
  void WithBothConfigLists() { with_both_config_lists_ = true; }

  // The size of the target's configs() list.
  size_t ConfigCount() const { return Configs().size(); }

  // AppendGatheredListJson() for this builder's target; only for the whole
  // summary without tree or blame.
  bool AppendGatheredList(std::string_view key, std::string* out) const;

  // The "deps" of the whole summary without list switches, as JsonWriter
  // pretty-prints the list.
  void AppendDeps(std::string* out) const;

  // The per-source outputs as JsonWriter pretty-prints a dictionary at
  // `depth`; false, with nothing appended, when there are none.
  bool AppendSourceOutputs(int depth, std::string* out) const;

 private:
  // The steps of Build(), each adding its keys to `dict`.
  void AddSummaryHead(GenericValue* dict) const;
  void AddRustCrate(GenericValue* dict) const;
  void AddDeclaredValues(GenericValue* dict) const;
  void AddFileLists(GenericValue* dict) const;
  void AddConfigLists(GenericValue* dict) const;
  void AddActionValues(GenericValue* dict) const;
  void AddOutputs(GenericValue* dict) const;
  void AddFlagLists(GenericValue* dict) const;
  void AddGeneratedFileValues(GenericValue* dict) const;
  void AddDependencies(GenericValue* dict, bool* switches_ok) const;
  void AddInheritedLists(GenericValue* dict) const;

  // The flag list chosen by `getter` over `steps`, the steps of the config
  // walk that may set it; with blame, each run of values is headed by where
  // it comes from. Nothing when no step sets the list.
  // A config whose mask lacks `bit` (the list's ConfigValuesListBit) is
  // passed over without reading its list.
  template <typename T>
  std::optional<GenericValue> RenderConfigValues(
      const std::vector<ConfigValuesOrigin>& steps,
      ConfigValuesGetter<T> getter, uint32_t bit) const;

  GenericValue RenderDeps(bool* switches_ok) const;
  void AppendDepsTree(GenericValue* list, const Target* target,
                      std::set<const Target*>* seen, int level) const;
  GenericValue RenderRuntimeDeps() const;
  GenericValue RenderSourceOutputs() const;
  GenericValue RenderBundleData() const;

  // Sets "outputs" and, for per-source outputs, "output_patterns".
  void FillInOutputs(GenericValue* dict) const;

  // The items of the gathered lists that the config walk gives, joined by
  // ", ": made together, in one walk, when the first is asked for.
  struct ConfigWalkLists {
    std::string configs;
    std::string defines;
    std::string include_dirs;
  };
  void MakeConfigWalkLists(ConfigWalkLists* lists) const;

  // The target's configs() list flattened, made on first use.
  const Target::FlatConfigs& Configs() const;

  const Target* target_;
  const TargetListSwitches& list_switches_;
  bool with_both_config_lists_ = false;
  mutable std::unique_ptr<ConfigWalkLists> walk_lists_;
  mutable std::shared_ptr<const Target::FlatConfigs> configs_;
  // The public configs flattened along with Configs(), when they gave it.
  mutable std::unique_ptr<SharedConfigList::Flat> public_configs_;
};

const Target::FlatConfigs& TargetDescriptionBuilder::Configs() const {
  if (configs_) return *configs_;
  const Target::LabelConfigVector* declared =
      with_both_config_lists_ ? target_->ConfigsAheadOfPublicConfigs()
                              : nullptr;
  if (!declared) {
    configs_ = target_->ResolvedConfigs();
    return *configs_;
  }
  // The declared configs, then the public ones that are not among them:
  // one flatten for both lists.
  auto public_configs = std::make_unique<SharedConfigList::Flat>();
  target_->SharedPublicConfigs()->FlattenInto(public_configs.get());
  auto configs = std::make_shared<Target::FlatConfigs>();
  for (const LabelConfigPair& pair : *declared) configs->AppendNew(&pair);
  // A target declares a few configs: a scan beats hashing.
  constexpr size_t kScanned = 8;
  const bool scan = declared->size() <= kScanned;
  for (const LabelConfigPair* pair : *public_configs) {
    bool is_declared = false;
    if (scan) {
      for (const LabelConfigPair& own : *declared)
        is_declared = is_declared || own.label == pair->label;
    } else {
      is_declared = declared->IndexOf(*pair) >= 0;
    }
    if (!is_declared) configs->AppendNew(pair);
  }
  public_configs_ = std::move(public_configs);
  configs_ = std::move(configs);
  return *configs_;
}

template <typename T>
std::optional<GenericValue> TargetDescriptionBuilder::RenderConfigValues(
    const std::vector<ConfigValuesOrigin>& steps, ConfigValuesGetter<T> getter,
    uint32_t bit) const {
  GenericValue list(GenericValueType::kList);
  for (const ConfigValuesOrigin& source : steps) {
    if (source.config && !(source.config->KeptListsWithItems() & bit)) continue;
    const std::vector<T>& values = (source.values->*getter)();
    if (values.empty()) continue;
    if (blame()) {
      if (source.config) {
        list.AppendStringItem("From " +
                              source.config->label().GetUserVisibleName(false));
        if (source.origin) {
          const Location begin = source.origin->Range().begin();
          std::string added = "     (Added by ";
          if (begin.file()) added += begin.file()->name();
          added += ":" + std::to_string(begin.line_number()) + ")";
          list.AppendStringItem(added);
        }
      } else {
        list.AppendStringItem("From " +
                              target_->label().GetUserVisibleName(false));
      }
    }
    for (const T& value : values) {
      GenericValue item = ListItem(value);
      if (blame() && item.type() == GenericValueType::kString)
        item.GetString().insert(0, "  ");
      list.GetList().push_back(std::move(item));
    }
  }
  if (list.GetList().empty()) return std::nullopt;
  return list;
}

GenericValue TargetDescriptionBuilder::RenderDeps(bool* switches_ok) const {
  GenericValue list(GenericValueType::kList);
  if (tree()) {
    std::set<const Target*> seen;
    AppendDepsTree(&list, target_, all() ? nullptr : &seen, 0);
    return list;
  }

  std::vector<const Target*> deps;
  if (all()) {
    // Handed over in label order, so --as=output does not depend on where
    // the targets happen to live in memory.
    DepClosureOptions options;
    options.with_roots = false;
    deps = DepClosure({target_}, options);
  } else {
    ForEachDep(target_, DepKinds::kAll,
               [&](const LabelTargetPair& pair) { deps.push_back(pair.ptr); });
  }
  if (!FilterTargetsToList(list_switches_, &deps, &list)) *switches_ok = false;
  return list;
}

void TargetDescriptionBuilder::AppendDepsTree(GenericValue* list,
                                              const Target* target,
                                              std::set<const Target*>* seen,
                                              int level) const {
  auto sorted_deps = [](const Target* of) {
    std::vector<LabelTargetPair> entries;
    ForEachDep(of, DepKinds::kAll,
               [&](const LabelTargetPair& pair) { entries.push_back(pair); });
    std::sort(entries.begin(), entries.end(),
              [](const LabelTargetPair& a, const LabelTargetPair& b) {
                return a.label < b.label;
              });
    return entries;
  };

  // An explicit stack of the targets being listed, not recursion: a chain
  // of dependencies can be far deeper than the call stack.
  struct Pending {
    std::vector<LabelTargetPair> entries;
    size_t next = 0;
  };
  std::vector<Pending> stack;
  stack.push_back({sorted_deps(target)});
  while (!stack.empty()) {
    Pending& pending = stack.back();
    if (pending.next == pending.entries.size()) {
      stack.pop_back();
      continue;
    }
    const LabelTargetPair& entry = pending.entries[pending.next++];
    const Target* dep = entry.ptr;
    const size_t depth = static_cast<size_t>(level) + stack.size() - 1;
    std::string line = std::string(2 * depth, ' ') + FormatLabel(entry.label);
    if (seen && !seen->insert(dep).second) {
      // Its dependencies were written under its first occurrence.
      if (HasDeps(dep, DepKinds::kAll)) line += "...";
      list->AppendStringItem(line);
      continue;
    }
    list->AppendStringItem(line);
    stack.push_back({sorted_deps(dep)});
  }
}

GenericValue TargetDescriptionBuilder::RenderRuntimeDeps() const {
  GenericValue list(GenericValueType::kList);
  const Target* previous = nullptr;
  for (const RuntimeDep& dep : RuntimeDepsOf(target_)) {
    if (!blame()) {
      list.AppendStringItem(dep.file.value());
      continue;
    }
    if (dep.source != previous) {
      list.AppendStringItem("From " + FormatLabel(dep.source->label()));
      previous = dep.source;
    }
    list.AppendStringItem("  " + dep.file.value());
  }
  return list;
}

GenericValue TargetDescriptionBuilder::RenderSourceOutputs() const {
  GenericValue dict(GenericValueType::kDictionary);
  target_->ForEachSourceOutputs(
      [&dict](const SourceFile& source,
              const std::vector<OutputFile>& outputs) {
        GenericValue list(GenericValueType::kList);
        for (const OutputFile& output : outputs)
          list.AppendStringItem(output.value());
        dict.SetDictEntry(source.value(), std::move(list));
      });
  return dict;
}

bool TargetDescriptionBuilder::AppendSourceOutputs(int depth,
                                                   std::string* out) const {
  if (!HasSourceOutputs(target_)) return false;
  // Each source's list is written as it is expanded, into one text kept per
  // thread for the next target; the entries then go in key order.
  struct Entry {
    std::string_view source;
    size_t begin;  // The list's text in `lists`.
    size_t end;
  };
  thread_local std::vector<Entry> entries;
  thread_local std::string lists;
  entries.clear();
  lists.clear();
  target_->ForEachSourceOutputs(
      [](const SourceFile& source, const std::vector<OutputFile>& outputs) {
        const size_t begin = lists.size();
        lists.append("[ ");
        for (size_t i = 0; i < outputs.size(); i++) {
          if (i) lists.append(", ");
          AppendJsonEscaped(outputs[i].value(), true, &lists);
        }
        lists.append(" ]");
        entries.push_back({source.value(), begin, lists.size()});
      });
  if (entries.empty()) return false;
  auto by_source = [](const Entry& a, const Entry& b) {
    return a.source < b.source;
  };
  // Sources are mostly listed in order already.
  if (!std::is_sorted(entries.begin(), entries.end(), by_source))
    std::stable_sort(entries.begin(), entries.end(), by_source);

  const std::string indent((static_cast<size_t>(depth) + 1) * 3, ' ');
  out->reserve(out->size() + lists.size() +
               entries.size() * (indent.size() + 64));
  out->append("{\n");
  bool first = true;
  for (size_t i = 0; i < entries.size(); i++) {
    // A source listed twice keeps its last entry, as in a dictionary.
    if (i + 1 < entries.size() && entries[i + 1].source == entries[i].source)
      continue;
    if (!first) out->append(",\n");
    first = false;
    out->append(indent);
    AppendJsonEscaped(entries[i].source, true, out);
    out->append(": ");
    out->append(std::string_view(lists).substr(
        entries[i].begin, entries[i].end - entries[i].begin));
  }
  out->push_back('\n');
  out->append(static_cast<size_t>(depth) * 3, ' ');
  out->push_back('}');
  return true;
}

GenericValue TargetDescriptionBuilder::RenderBundleData() const {
  const BundleData& bundle = target_->bundle_data();
  std::vector<SourceFile> sources;
  for (const BundleFileRule& rule : bundle.file_rules())
    sources.insert(sources.end(), rule.sources().begin(), rule.sources().end());
  sources.insert(sources.end(), bundle.assets_catalog_sources().begin(),
                 bundle.assets_catalog_sources().end());
  if (!bundle.code_signing_script().is_null()) {
    sources.insert(sources.end(), bundle.code_signing_sources().begin(),
                   bundle.code_signing_sources().end());
  }

  GenericValue dict(GenericValueType::kDictionary);
  dict.SetDictEntry("source_files", RenderFileList(sources));
  dict.SetDictEntry("root_dir_output",
                    GenericValue(DirAsSourceFile(bundle.root_dir()).value()));
  dict.SetDictEntry("root_dir", PathOrNull(bundle.root_dir()));
  dict.SetDictEntry("resources_dir", PathOrNull(bundle.resources_dir()));
  dict.SetDictEntry("executable_dir", PathOrNull(bundle.executable_dir()));
  dict.SetDictEntry("product_type", GenericValue(bundle.product_type()));
  dict.SetDictEntry("partial_info_plist",
                    PathOrNull(bundle.partial_info_plist()));
  GenericValue deps(GenericValueType::kList);
  for (const Target* dep : bundle.bundle_deps())
    deps.AppendStringItem(FormatLabel(dep->label()));
  dict.SetDictEntry("deps", std::move(deps));
  return dict;
}

void TargetDescriptionBuilder::FillInOutputs(GenericValue* dict) const {
  std::vector<SourceFile> outputs;
  Err err;
  if (!target_->GetOutputsAsSourceFiles(LocationRange(), true, &outputs,
                                        &err)) {
    err.Print(false, true);
    return;
  }
  dict->SetDictEntry("outputs", RenderFileList(outputs));

  const OutputType type = target_->output_type();
  if (HasPerSourceOutputs(type) && HasOutputPlaceholders(target_)) {
    dict->SetDictEntry("output_patterns",
                       PatternList(target_->action_values().outputs));
  }
}

GenericValue TargetDescriptionBuilder::Build(bool* switches_ok) {
  GenericValue dict(GenericValueType::kDictionary);
  AddSummaryHead(&dict);
  AddRustCrate(&dict);
  AddDeclaredValues(&dict);
  AddFileLists(&dict);
  AddConfigLists(&dict);
  if (target_->IsAction()) AddActionValues(&dict);
  AddOutputs(&dict);
  if (target_->IsBinary()) AddFlagLists(&dict);
  if (target_->output_type() == OutputType::GeneratedFile)
    AddGeneratedFileValues(&dict);
  AddDependencies(&dict, switches_ok);
  AddInheritedLists(&dict);
  return dict;
}

// The type and toolchain only head a whole summary.
void TargetDescriptionBuilder::AddSummaryHead(GenericValue* dict) const {
  if (!RequestsEverything()) return;
  dict->SetDictEntry("type",
                     GenericValue(OutputTypeName(target_->output_type())));
  dict->SetDictEntry(
      "toolchain", GenericValue(GetToolchainLabel().GetUserVisibleName(false)));
}

void TargetDescriptionBuilder::AddRustCrate(GenericValue* dict) const {
  if (!target_->source_types_used().Get(SourceFileKind::Rust)) return;
  dict->SetDictEntry("crate_root",
                     PathOrNull(target_->rust_values().crate_root));
  dict->SetDictEntry("crate_name",
                     GenericValue(target_->rust_values().crate_name));
}

// Metadata, visibility, testonly and the include-check settings.
void TargetDescriptionBuilder::AddDeclaredValues(GenericValue* dict) const {
  if (IsRequested("metadata")) {
    GenericValue metadata(GenericValueType::kDictionary);
    for (const auto& [name, value] : target_->metadata().contents())
      metadata.SetDictEntry(name, ValueToGenericValue(value));
    dict->SetDictEntry("metadata", std::move(metadata));
  }

  if (IsRequested("visibility")) {
    GenericValue list(GenericValueType::kList);
    for (const LabelPattern& pattern : target_->visibility().patterns())
      list.AppendStringItem(pattern.Describe());
    dict->SetDictEntry("visibility", std::move(list));
  }

  if (IsRequested("testonly"))
    dict->SetDictEntry("testonly", GenericValue(target_->testonly()));

  const bool is_binary = target_->IsBinary();
  if (is_binary && IsRequested("check_includes"))
    dict->SetDictEntry("check_includes",
                       GenericValue(target_->check_includes()));

  if (is_binary && IsRequested("allow_circular_includes_from")) {
    GenericValue list(GenericValueType::kList);
    for (const Label& label : target_->allow_circular_includes_from())
      list.AppendStringItem(FormatLabel(label));
    dict->SetDictEntry("allow_circular_includes_from", std::move(list));
  }
}

// Sources, the output naming, public headers and inputs.
void TargetDescriptionBuilder::AddFileLists(GenericValue* dict) const {
  if (IsRequested("sources") && !target_->sources().empty())
    dict->SetDictEntry("sources", RenderFileList(target_->sources()));

  if (IsRequested("output_name") && !target_->output_name().empty())
    dict->SetDictEntry("output_name", GenericValue(target_->output_name()));

  if (IsRequested("output_dir") && !target_->output_dir().is_null())
    dict->SetDictEntry("output_dir",
                       GenericValue(target_->output_dir().value()));

  if (IsRequested("output_extension") && target_->output_extension_set()) {
    dict->SetDictEntry("output_extension",
                       GenericValue(target_->output_extension()));
  }

  if (IsRequested("public")) {
    if (target_->all_headers_public())
      dict->SetDictEntry("public", GenericValue("*"));
    else
      dict->SetDictEntry("public", RenderFileList(target_->public_headers()));
  }

  // A binary's inputs come with its flag lists, which pass over the configs
  // without any: a walk here would go over every config for nothing.
  if (IsRequested("inputs") && !target_->IsBinary()) {
    std::vector<SourceFile> inputs;
    ForEachConfigValue(
        target_, ConfigValuesGetter<SourceFile>(&ConfigValues::inputs),
        [&](const SourceFile& input) { inputs.push_back(input); });
    if (!inputs.empty()) dict->SetDictEntry("inputs", RenderFileList(inputs));
  }
}

void TargetDescriptionBuilder::AddConfigLists(GenericValue* dict) const {
  // The lists are not kept on the target: the JSON project describes every
  // target of a tree once. The configs() list is the one the flag lists
  // below walk, made once for both.
  // Only binaries apply configs to themselves.
  if (target_->IsBinary() && IsRequested("configs")) {
    const Target::FlatConfigs& configs = Configs();
    if (!configs.empty()) {
      GenericValue list(GenericValueType::kList);
      if (!tree()) list.GetList().reserve(configs.size());
      for (const LabelConfigPair* pair : configs) {
        list.GetList().emplace_back(FormatLabel(pair->label));
        if (tree() && pair->ptr)
          AppendConfigLabels(&list, pair->ptr->configs(), 1);
      }
      dict->SetDictEntry("configs", std::move(list));
    }
  }
  using List = Target::LabelConfigVector (Target::*)() const;
  const std::pair<const char*, List> kConfigLists[] = {
      {"public_configs", &Target::UnkeptPublicConfigs},
      {"all_dependent_configs", &Target::UnkeptAllDependentConfigs}};
  for (const auto& [key, copy] : kConfigLists) {
    if (!IsRequested(key)) continue;
    const Target::LabelConfigVector configs = (target_->*copy)();
    if (configs.empty()) continue;
    GenericValue list(GenericValueType::kList);
    AppendConfigLabels(&list, configs, 0);
    dict->SetDictEntry(key, std::move(list));
  }
}

void TargetDescriptionBuilder::AddActionValues(GenericValue* dict) const {
  const ActionValues& action = target_->action_values();
  if (IsRequested("script"))
    dict->SetDictEntry("script", GenericValue(action.script.value()));
  if (IsRequested("args")) dict->SetDictEntry("args", PatternList(action.args));
  if (IsRequested("response_file_contents") &&
      !action.response_file_contents.list().empty()) {
    dict->SetDictEntry("response_file_contents",
                       PatternList(action.response_file_contents));
  }
  if (IsRequested("depfile") && !action.depfile.empty())
    dict->SetDictEntry("depfile", GenericValue(action.depfile.ToText()));
}

// The outputs, the per-source outputs and a bundle's data.
void TargetDescriptionBuilder::AddOutputs(GenericValue* dict) const {
  const OutputType type = target_->output_type();
  if (HasOutputsOfItsOwn(type) && IsRequested("outputs")) FillInOutputs(dict);

  // Only by name: the per-source outputs are long and rarely wanted. The
  // JSON project writes them itself, and only when there are any.
  const bool by_name = IsRequestedByName("source_outputs");
  if (by_name && HasSourceOutputs(target_))
    dict->SetDictEntry("source_outputs", RenderSourceOutputs());

  if (type == OutputType::CreateBundle && IsRequested("bundle_data"))
    dict->SetDictEntry("bundle_data", RenderBundleData());
}

// The lists of the config walk, and the precompiled header.
void TargetDescriptionBuilder::AddFlagLists(GenericValue* dict) const {
  // One walk finds the lists that hold anything and the steps that hold
  // any of the lists wanted: most lists are empty in most configs, and a
  // walk per list would go over every config of the target. A config's
  // mask is made once for all the targets that reach it.
  uint32_t wanted = 0;
  for (const auto& [key, getter, bit] : kFlagListKeys)
    if (IsRequested(key)) wanted |= bit;
  const std::pair<const char*, uint32_t> kOtherLists[] = {
      {"include_dirs", kIncludeDirsBit},
      {"inputs", kInputsBit},
      {"ldflags", kLdflagsBit},
      {"externs", kExternsBit}};
  for (const auto& [key, bit] : kOtherLists)
    if (IsRequested(key)) wanted |= bit;
  uint32_t lists = 0;
  std::vector<ConfigValuesOrigin> steps;
  ForEachConfigValuesOrigin(
      target_, Configs(), [&](const ConfigValuesOrigin& step) {
        const uint32_t has = step.config ? step.config->KeptListsWithItems()
                                         : ListsWithItems(*step.values);
        lists |= has;
        if (has & wanted) steps.push_back(step);
      });
  for (const auto& [key, getter, bit] : kFlagListKeys) {
    if (!(lists & bit) || !IsRequested(key)) continue;
    if (std::optional<GenericValue> list =
            RenderConfigValues(steps, getter, bit))
      dict->SetDictEntry(key, std::move(*list));
  }
  if (IsRequested("include_dirs")) {
    if (std::optional<GenericValue> list = RenderConfigValues(
            steps, ConfigValuesGetter<SourceDir>(&ConfigValues::include_dirs),
            kIncludeDirsBit)) {
      dict->SetDictEntry("include_dirs", std::move(*list));
    }
  }
  if ((lists & kInputsBit) && IsRequested("inputs")) {
    if (std::optional<GenericValue> list = RenderConfigValues(
            steps, ConfigValuesGetter<SourceFile>(&ConfigValues::inputs),
            kInputsBit)) {
      dict->SetDictEntry("inputs", std::move(*list));
    }
  }
  if ((lists & kLdflagsBit) && IsRequested("ldflags")) {
    if (std::optional<GenericValue> list = RenderConfigValues(
            steps, ConfigValuesGetter<std::string>(&ConfigValues::ldflags),
            kLdflagsBit)) {
      dict->SetDictEntry("ldflags", std::move(*list));
    }
  }
  if (IsRequested("externs")) {
    GenericValue externs(GenericValueType::kDictionary);
    if (lists & kExternsBit) {
      for (const ConfigValuesOrigin& step : steps) {
        for (const auto& [crate, lib] : step.values->externs())
          externs.SetDictEntry(crate, GenericValue(lib.value()));
      }
    }
    dict->SetDictEntry("externs", std::move(externs));
  }
  FillInPrecompiledHeader(dict, target_->config_values());
}

void TargetDescriptionBuilder::AddGeneratedFileValues(
    GenericValue* dict) const {
  if (IsRequested("output_conversion")) {
    dict->SetDictEntry("output_conversion",
                       ValueToGenericValue(target_->output_conversion()));
  }
  if (IsRequested("data_keys"))
    dict->SetDictEntry("data_keys", StringList(target_->data_keys()));
  if (IsRequested("rebase"))
    dict->SetDictEntry("rebase", PathOrNull(target_->rebase()));
  if (IsRequested("walk_keys"))
    dict->SetDictEntry("walk_keys", StringList(target_->walk_keys()));
}

void TargetDescriptionBuilder::AddDependencies(GenericValue* dict,
                                               bool* switches_ok) const {
  if (IsRequested("deps")) dict->SetDictEntry("deps", RenderDeps(switches_ok));

  if (IsRequestedByName("runtime_deps"))
    dict->SetDictEntry("runtime_deps", RenderRuntimeDeps());
}

void TargetDescriptionBuilder::AddInheritedLists(GenericValue* dict) const {
  for (const InheritedListKey& entry : kInheritedListKeys) {
    if (!IsRequested(entry.key)) continue;
    if (std::optional<GenericValue> list = entry.render(target_))
      dict->SetDictEntry(entry.key, std::move(*list));
  }
}

namespace {

// Joins texts by ", " straight into the storage of a string grown for them
// beforehand: a list of the configs of a large tree's target has hundreds
// of items, and appending them one by one costs more than copying them.
class JoinedTexts {
 public:
  // Grows `out` by `most` bytes, room for the texts to come with their
  // separators; the first text goes without one when `first` is set.
  JoinedTexts(std::string* out, size_t most, bool first)
      : out_(out), first_(first) {
    const size_t start = out->size();
    out->resize(start + most);
    at_ = out->data() + start;
  }
  // Gives back the room not used.
  ~JoinedTexts() {
    const size_t used = static_cast<size_t>(at_ - out_->data());
    CHECK_LE(used, out_->size());
    out_->resize(used);
  }
  JoinedTexts(const JoinedTexts&) = delete;
  JoinedTexts& operator=(const JoinedTexts&) = delete;

  // Needs the size of `text` and 2 bytes of the room.
  void Add(std::string_view text) {
    if (!first_) {
      at_[0] = ',';
      at_[1] = ' ';
      at_ += 2;
    }
    first_ = false;
    memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }

 private:
  std::string* out_;
  bool first_;
  char* at_;
};

// Appends the list of the labels of `configs` as JsonWriter pretty-prints
// it, from the texts the configs keep, when every label is written as its
// config keeps it (in the toolchain of `builder`'s item); false, with
// nothing appended, otherwise.
template <typename Pairs>
bool AppendKeptConfigLabels(const DescriptionBuilder& builder,
                            const Pairs& configs, std::string* out) {
  size_t bytes = 0;
  for (const LabelConfigPair* pair : configs) {
    if (!pair->ptr || builder.ShowsToolchain(pair->label)) return false;
    bytes += 2 + pair->ptr->QuotedJsonLabel().size();
  }
  out->append("[ ");
  {
    JoinedTexts labels(out, bytes, true);
    for (const LabelConfigPair* pair : configs)
      labels.Add(pair->ptr->QuotedJsonLabel());
  }
  out->append(" ]");
  return true;
}

// Writes a list as JsonWriter pretty-prints one: "[ a, b ]".
class JsonListText {
 public:
  explicit JsonListText(std::string* out) : out_(out) { out_->append("[ "); }
  ~JsonListText() { out_->append(" ]"); }
  void Add(std::string_view text) {
    Separate();
    AppendJsonEscaped(text, true, out_);
  }
  // A label as the description formats it, made in a text kept for the
  // next one.
  void AddLabel(const DescriptionBuilder& builder, const Label& label) {
    label_text_.clear();
    builder.AppendFormattedLabel(label, &label_text_);
    Add(label_text_);
  }
  // A config's label: without its toolchain it is the text the config
  // keeps, the same for every target that reaches it.
  void AddConfigLabel(const DescriptionBuilder& builder,
                      const LabelConfigPair& pair) {
    if (!pair.ptr || builder.ShowsToolchain(pair.label)) {
      AddLabel(builder, pair.label);
      return;
    }
    Separate();
    out_->append(pair.ptr->QuotedJsonLabel());
  }
  // Items already escaped and joined, as a config keeps them; none when
  // `items` is empty.
  void AddItems(std::string_view items) {
    if (items.empty()) return;
    Separate();
    out_->append(items);
  }
  void AddNull() {
    Separate();
    out_->append("null");
  }
  bool empty() const { return first_; }

 private:
  void Separate() {
    if (!first_) out_->append(", ");
    first_ = false;
  }
  std::string* out_;
  bool first_ = true;
  std::string label_text_;
};

// Appends the list of the labels of the flattened `configs`, from the texts
// the configs keep where it can.
template <typename Pairs>
void AppendConfigLabelList(const DescriptionBuilder& builder,
                           const Pairs& configs, std::string* out) {
  if (AppendKeptConfigLabels(builder, configs, out)) return;
  JsonListText list(out);
  for (const LabelConfigPair* pair : configs)
    list.AddConfigLabel(builder, *pair);
}

}  // namespace

void TargetDescriptionBuilder::AppendDeps(std::string* out) const {
  // The labels as FilterTargetsToList() renders them: each once, in label
  // order, with the toolchain when it is not the default one.
  thread_local std::vector<const Label*> labels;
  labels.clear();
  const Target* first = nullptr;
  ForEachDep(target_, DepKinds::kAll, [&first](const LabelTargetPair& pair) {
    if (!first) first = pair.ptr;
    labels.push_back(&pair.ptr->label());
  });
  JsonListText list(out);
  if (!first) return;
  std::sort(labels.begin(), labels.end(),
            [](const Label* a, const Label* b) { return *a < *b; });
  labels.erase(
      std::unique(labels.begin(), labels.end(),
                  [](const Label* a, const Label* b) { return *a == *b; }),
      labels.end());
  const Label& default_toolchain = first->settings()->default_toolchain_label();
  std::string text;
  for (const Label* label : labels) {
    text.clear();
    label->AppendUserVisibleName(
        label->GetToolchainLabel() != default_toolchain, &text);
    list.Add(text);
  }
}

bool TargetDescriptionBuilder::AppendGatheredList(std::string_view key,
                                                  std::string* out) const {
  // Each list is present exactly when Build() sets it, with the same items.
  if (key == "configs" || key == "defines" || key == "include_dirs") {
    if (!target_->IsBinary()) return false;
    if (!walk_lists_) {
      walk_lists_ = std::make_unique<ConfigWalkLists>();
      MakeConfigWalkLists(walk_lists_.get());
    }
    const std::string& items = key == "configs"   ? walk_lists_->configs
                               : key == "defines" ? walk_lists_->defines
                                                  : walk_lists_->include_dirs;
    // A list of the config walk is there when it has an item.
    if (items.empty()) return false;
    out->append("[ ");
    out->append(items);
    out->append(" ]");
    return true;
  }
  if (key == "public_configs" || key == "all_dependent_configs") {
    const bool is_public = key == "public_configs";
    const SharedConfigList* shared = is_public
                                         ? target_->SharedPublicConfigs()
                                         : target_->SharedAllDependentConfigs();
    if (!shared) {
      const Target::LabelConfigVector& configs =
          is_public ? target_->public_configs()
                    : target_->all_dependent_configs();
      if (configs.empty()) return false;
      JsonListText list(out);
      for (const LabelConfigPair& pair : configs)
        list.AddConfigLabel(*this, pair);
      return true;
    }
    if (shared->empty()) return false;
    // A binary's configs are flattened in any case, and may have brought
    // the public configs along.
    if (is_public && with_both_config_lists_ && target_->IsBinary()) {
      Configs();
      if (public_configs_) {
        AppendConfigLabelList(*this, *public_configs_, out);
        return true;
      }
    }
    // Pointers into the shared pieces, not copies of the pairs; the list is
    // kept per thread so that its storage serves target after target.
    thread_local SharedConfigList::Flat flat;
    flat.Clear();
    shared->FlattenInto(&flat);
    AppendConfigLabelList(*this, flat, out);
    return true;
  }
  return false;
}

void TargetDescriptionBuilder::MakeConfigWalkLists(
    ConfigWalkLists* lists) const {
  // One walk of the resolved configs for the three lists: the target's own
  // values, then each config's kept texts, the same for every target that
  // reaches it.
  auto add = [](std::string* list, std::string_view items) {
    if (!list->empty()) list->append(", ");
    list->append(items);
  };
  auto add_escaped = [](std::string* list, std::string_view text) {
    if (!list->empty()) list->append(", ");
    AppendJsonEscaped(text, true, list);
  };
  const ConfigValues& own = target_->config_values();
  for (const std::string& define : own.defines())
    add_escaped(&lists->defines, define);
  for (const SourceDir& dir : own.include_dirs()) {
    if (dir.is_null())
      add(&lists->include_dirs, "null");
    else
      add_escaped(&lists->include_dirs, dir.value());
  }
  const Target::FlatConfigs& configs = Configs();
  // Where every config keeps its label text (the common case, all in the
  // target's toolchain), the room the texts take is worked out first and
  // the texts are then copied into it.
  size_t label_bytes = 0;
  size_t define_bytes = 0;
  size_t include_dir_bytes = 0;
  bool all_kept = true;
  for (const LabelConfigPair* pair : configs) {
    const Config* config = pair->ptr;
    if (!config || ShowsToolchain(pair->label)) {
      all_kept = false;
      break;
    }
    label_bytes += 2 + config->QuotedJsonLabel().size();
    const uint32_t has = config->KeptListsWithItems();
    if (!(has & (kDefinesBit | kIncludeDirsBit))) continue;
    const Config::JsonItemTexts& texts = config->KeptJsonItemTexts();
    if (has & kDefinesBit) define_bytes += 2 + texts.defines.size();
    if (has & kIncludeDirsBit)
      include_dir_bytes += 2 + texts.include_dirs.size();
  }
  if (all_kept) {
    JoinedTexts labels(&lists->configs, label_bytes, true);
    JoinedTexts defines(&lists->defines, define_bytes, lists->defines.empty());
    JoinedTexts include_dirs(&lists->include_dirs, include_dir_bytes,
                             lists->include_dirs.empty());
    for (const LabelConfigPair* pair : configs) {
      const Config* config = pair->ptr;
      labels.Add(config->QuotedJsonLabel());
      const uint32_t has = config->KeptListsWithItems();
      if (!(has & (kDefinesBit | kIncludeDirsBit))) continue;
      const Config::JsonItemTexts& texts = config->KeptJsonItemTexts();
      if (has & kDefinesBit) defines.Add(texts.defines);
      if (has & kIncludeDirsBit) include_dirs.Add(texts.include_dirs);
    }
    return;
  }
  // About a label, a define and an include dir for each config.
  lists->configs.reserve(40 * configs.size());
  lists->defines.reserve(lists->defines.size() + 30 * configs.size());
  lists->include_dirs.reserve(lists->include_dirs.size() + 24 * configs.size());
  std::string label_text;
  for (const LabelConfigPair* pair : configs) {
    const Config* config = pair->ptr;
    if (!config || ShowsToolchain(pair->label)) {
      label_text.clear();
      AppendFormattedLabel(pair->label, &label_text);
      add_escaped(&lists->configs, label_text);
    } else {
      add(&lists->configs, config->QuotedJsonLabel());
    }
    if (!config) continue;
    const uint32_t has = config->KeptListsWithItems();
    if (!(has & (kDefinesBit | kIncludeDirsBit))) continue;
    const Config::JsonItemTexts& texts = config->KeptJsonItemTexts();
    if (has & kDefinesBit) add(&lists->defines, texts.defines);
    if (has & kIncludeDirsBit) add(&lists->include_dirs, texts.include_dirs);
  }
}

const char* const kGatheredListKeys[5] = {"all_dependent_configs", "configs",
                                          "defines", "include_dirs",
                                          "public_configs"};

const char* const kProjectTextKeys[7] = {
    "all_dependent_configs", "configs",        "defines",       "deps",
    "include_dirs",          "public_configs", "source_outputs"};

GenericValue DescribeTargetWithoutGatheredLists(const Target* target) {
  bool ok = true;
  const TargetListSwitches no_switches;
  TargetDescriptionBuilder builder(target, {}, false, false, false,
                                   no_switches);
  for (const char* key : kGatheredListKeys) builder.LeaveOut(key);
  return builder.Build(&ok);
}

namespace {
const TargetListSwitches kNoListSwitches;
}  // namespace

ProjectTargetDescriber::ProjectTargetDescriber(const Target* target)
    : builder_(std::make_unique<TargetDescriptionBuilder>(
          target, std::set<std::string>(), false, false, false,
          kNoListSwitches)) {
  for (const char* key : kProjectTextKeys) builder_->LeaveOut(key);
  builder_->WithBothConfigLists();
}

ProjectTargetDescriber::~ProjectTargetDescriber() = default;

GenericValue ProjectTargetDescriber::DescribeWithoutTextKeys() {
  bool ok = true;
  return builder_->Build(&ok);
}

bool ProjectTargetDescriber::AppendText(std::string_view key, int depth,
                                        std::string* out) const {
  if (key == "source_outputs") return builder_->AppendSourceOutputs(depth, out);
  if (key == "deps") {
    builder_->AppendDeps(out);
    return true;
  }
  return builder_->AppendGatheredList(key, out);
}

size_t ProjectTargetDescriber::ConfigCount() const {
  return builder_->ConfigCount();
}

bool AppendGatheredListJson(const Target* target, std::string_view key,
                            std::string* out) {
  const TargetListSwitches no_switches;
  TargetDescriptionBuilder builder(target, {}, false, false, false,
                                   no_switches);
  return builder.AppendGatheredList(key, out);
}

GenericValue DescribeTarget(const Target* target, const std::string& what,
                            bool all, bool tree, bool blame, bool* switches_ok,
                            const TargetListSwitches& list_switches) {
  std::set<std::string> requested;
  if (!what.empty()) requested.insert(what);
  bool ok = true;
  TargetDescriptionBuilder builder(target, std::move(requested), all, tree,
                                   blame, list_switches);
  GenericValue result = builder.Build(&ok);
  if (switches_ok && !ok) *switches_ok = false;
  return result;
}
