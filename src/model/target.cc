#include "model/target.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "model/build_settings.h"
#include "model/config.h"
#include "model/dense_stamp_table.h"
#include "model/resolution_services.h"
#include "model/settings.h"
#include "model/shared_list_walk.h"
#include "model/target_outputs.h"
#include "model/target_walk.h"
#include "model/tool.h"
#include "model/toolchain.h"

namespace {

// Indexed by OutputType.
const char* const kOutputTypeNames[] = {
    "unknown",         "group",          "executable",      "shared_library",
    "loadable_module", "static_library", "source_set",      "copy",
    "action",          "action_foreach", "bundle_data",     "create_bundle",
    "generated_file",  "rust_library",   "rust_proc_macro",
};

std::string UserName(const Label& label) {
  return label.GetUserVisibleName(false);
}

// Whether `dep` hands its public and all-dependent configs to a target built
// with `toolchain`.
bool SharesConfigsWith(const Target* dep, const Toolchain* toolchain) {
  return dep->toolchain() == toolchain ||
         (dep->toolchain() && dep->toolchain()->propagates_configs());
}

// Whether a dependency of this type keeps its library settings to itself.
bool StopsLibrarySettings(OutputType type) {
  switch (type) {
    case OutputType::Executable:
    case OutputType::SharedLibrary:
    case OutputType::LoadableModule:
    case OutputType::Copy:
    case OutputType::Action:
    case OutputType::ActionForeach:
    case OutputType::CreateBundle:
    case OutputType::RustProcMacro:
      return true;
    default:
      return false;
  }
}

bool IsRustLibraryType(OutputType type) {
  return type == OutputType::RustLibrary || type == OutputType::RustProcMacro;
}

bool MatchesAny(const std::vector<LabelPattern>& patterns, const Label& label) {
  for (const LabelPattern& pattern : patterns) {
    if (pattern.Matches(label)) return true;
  }
  return false;
}

// A run of targets in address order, each once.
struct TargetRange {
  const Target* const* begin;
  const Target* const* end;
  size_t size() const { return static_cast<size_t>(end - begin); }
};

bool AddressLess(const Target* a, const Target* b) {
  return std::less<const Target*>()(a, b);
}

// Whether every target of `part` is in `whole`. Galloping from the last
// match keeps a small part against a long whole at about |part| * log of
// the gap, and a part that repeats the whole at one pass over both.
bool IsSubrange(const TargetRange& part, const TargetRange& whole) {
  if (part.size() > whole.size()) return false;
  const Target* const* at = whole.begin;
  for (const Target* const* it = part.begin; it != part.end; ++it) {
    const Target* wanted = *it;
    size_t step = 1;
    const Target* const* low = at;
    while (static_cast<size_t>(whole.end - low) > step &&
           AddressLess(low[step], wanted)) {
      low += step;
      step *= 2;
    }
    const Target* const* high = static_cast<size_t>(whole.end - low) > step
                                    ? low + step + 1
                                    : whole.end;
    at = std::lower_bound(low, high, wanted, AddressLess);
    if (at == whole.end || *at != wanted) return false;
    ++at;
  }
  return true;
}

// Up to this many parts are merged two at a time; merging more that way
// could cost the union's length for each part, quadratic in the number of
// parts when each brings a target of its own.
constexpr size_t kMergesInTwos = 8;

// How far ahead, and how much of each, the many-parts union asks for parts.
constexpr size_t kPrefetchParts = 4;
constexpr ptrdiff_t kPrefetchBytes = 512;

// The union of `parts` (nonempty), in address order, each target once. It
// is either one of the parts, when that one holds all the others, or
// storage of this thread that the next call reuses. Reorders `parts`.
TargetRange UnionOfSortedRanges(std::vector<TargetRange>* parts) {
  thread_local std::vector<const Target*> buffers[2];
  std::vector<TargetRange>& list = *parts;
  if (list.size() > kMergesInTwos) {
    // Many parts, most of them repeating what came before: a mark per
    // target tells what is new at the cost of one look-up each, and only
    // the few distinct targets are sorted.
    thread_local DenseStampTable<bool> seen;
    seen.NextWalk();
    std::vector<const Target*>& into = buffers[0];
    into.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      const TargetRange& part = list[i];
      // The lists lie all over the heap, mostly out of cache: ask for the
      // part a few ahead while this one is read.
      if (i + kPrefetchParts < list.size()) {
        const TargetRange& ahead = list[i + kPrefetchParts];
        const char* from = reinterpret_cast<const char*>(ahead.begin);
        const ptrdiff_t bytes = std::min<ptrdiff_t>(
            reinterpret_cast<const char*>(ahead.end) - from, kPrefetchBytes);
        for (ptrdiff_t at = 0; at < bytes; at += 64)
          __builtin_prefetch(from + at);
      }
      for (const Target* const* it = part.begin; it != part.end; ++it) {
        bool& met = seen.At((*it)->dense_id());
        if (met) continue;
        met = true;
        into.push_back(*it);
      }
    }
    std::sort(into.begin(), into.end(), AddressLess);
    return {into.data(), into.data() + into.size()};
  }
  // From the largest part on, most parts add nothing to the union so far:
  // what is below one dependency is mostly below its siblings too.
  auto largest = std::max_element(
      list.begin(), list.end(), [](const TargetRange& a, const TargetRange& b) {
        return a.size() < b.size();
      });
  std::iter_swap(list.begin(), largest);
  TargetRange whole = list.front();
  int merges = 0;
  for (size_t i = 1; i < list.size(); ++i) {
    const TargetRange& part = list[i];
    if (IsSubrange(part, whole)) continue;
    std::vector<const Target*>& into = buffers[merges++ % 2];
    into.clear();
    into.reserve(whole.size() + part.size());
    std::set_union(whole.begin, whole.end, part.begin, part.end,
                   std::back_inserter(into), AddressLess);
    whole = {into.data(), into.data() + into.size()};
  }
  return whole;
}

// Resolution reads each dependency in several passes, and on a large graph
// every dependency is a cache miss in each: the passes ask for the fields
// this many dependencies ahead.
constexpr size_t kPrefetchAhead = 8;

// Calls `visit(dep)` with each target of `list` in order while it returns
// true; false when it stopped.
template <typename Visit>
bool ListWhile(const LabelTargetVector& list, Visit visit) {
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count)
      list[i + kPrefetchAhead].ptr->PrefetchResolutionFields();
    if (!visit(list[i].ptr)) return false;
  }
  return true;
}

// Calls `visit(dep, is_public)` with each linked dependency: public ones,
// then private ones.
template <typename Visit>
void ForEachLinkedDepWithFlag(const Target* target, Visit visit) {
  ListWhile(target->public_deps(), [&visit](const Target* dep) {
    visit(dep, true);
    return true;
  });
  ListWhile(target->private_deps(), [&visit](const Target* dep) {
    visit(dep, false);
    return true;
  });
}

// Calls `visit` with each linked dependency: public ones, then private ones.
template <typename Visit>
void ForEachLinkedDep(const Target* target, Visit visit) {
  ForEachLinkedDepWithFlag(
      target, [&visit](const Target* dep, bool /*is_public*/) { visit(dep); });
}

// Calls `visit` with every dependency: public, private, then data ones.
// Stops when `visit` returns false, and returns false then.
template <typename Visit>
bool AllDepsWhile(const Target* target, Visit visit) {
  return ListWhile(target->public_deps(), visit) &&
         ListWhile(target->private_deps(), visit) &&
         ListWhile(target->data_deps(), visit);
}

// The values of `pair`'s resolved config; null when it has none.
const ConfigValues* ResolvedValues(const LabelConfigPair& pair) {
  return pair.ptr ? &pair.ptr->resolved_values() : nullptr;
}

}  // namespace

const char* OutputTypeName(OutputType type) {
  auto index = static_cast<int32_t>(type);
  if (index < 0 || index >= static_cast<int32_t>(std::size(kOutputTypeNames)))
    return "";
  return kOutputTypeNames[index];
}

bool IsBinaryOutputType(OutputType type) {
  switch (type) {
    case OutputType::Executable:
    case OutputType::SharedLibrary:
    case OutputType::LoadableModule:
    case OutputType::StaticLibrary:
    case OutputType::SourceSet:
    case OutputType::RustLibrary:
    case OutputType::RustProcMacro:
      return true;
    default:
      return false;
  }
}

bool IsLinkedOutputType(OutputType type) {
  return IsBinaryOutputType(type) && type != OutputType::SourceSet;
}

bool IsActionOutputType(OutputType type) {
  return type == OutputType::Action || type == OutputType::ActionForeach;
}

bool HasPerSourceOutputs(OutputType type) {
  return type == OutputType::Copy || type == OutputType::ActionForeach;
}

bool HasDeclaredOutputs(OutputType type) {
  return type == OutputType::Copy || type == OutputType::Action ||
         type == OutputType::ActionForeach || type == OutputType::GeneratedFile;
}

bool HasOutputsOfItsOwn(OutputType type) {
  return type != OutputType::Group && type != OutputType::SourceSet &&
         type != OutputType::BundleData;
}

bool IsHardDependencyOutputType(OutputType type) {
  switch (type) {
    case OutputType::Copy:
    case OutputType::Action:
    case OutputType::ActionForeach:
    case OutputType::BundleData:
    case OutputType::CreateBundle:
    case OutputType::GeneratedFile:
      return true;
    default:
      return false;
  }
}

Target::Target(const Settings* settings, const Label& label,
               const std::set<SourceFile>& build_dependency_files)
    : Item(settings, label, build_dependency_files),
      serial_(NextDenseId<Target>()) {}

Target::~Target() {
  delete first_source_outputs_.load(std::memory_order_acquire);
}

Target* Target::AsTarget() { return this; }

const Target* Target::AsTarget() const { return this; }

bool Target::IsFinal() const {
  switch (output_type_) {
    case OutputType::Executable:
    case OutputType::SharedLibrary:
    case OutputType::LoadableModule:
    case OutputType::Copy:
    case OutputType::Action:
    case OutputType::ActionForeach:
    case OutputType::CreateBundle:
    case OutputType::RustProcMacro:
      return true;
    case OutputType::StaticLibrary:
      return complete_static_lib_ ||
             source_types_used_.Get(SourceFileKind::Rust);
    default:
      return false;
  }
}

bool Target::SetToolchain(const Toolchain* toolchain, Err* err) {
  toolchain_ = toolchain;
  const char* tool_name = FinalToolName(this);
  if (toolchain->GetTool(tool_name)) return true;
  if (err) {
    *err = Err(defined_from(), "This target uses an undefined tool.",
               "The target " + UserName(label()) + "\nof type \"" +
                   OutputTypeName(output_type_) + "\"\nuses toolchain " +
                   UserName(label().GetToolchainLabel()) +
                   "\nwhich doesn't have the tool \"" + tool_name +
                   "\" defined.\n\nAlas, I can not continue.");
  }
  return false;
}

bool Target::OnResolved(Err* err) {
  ResolutionServices* services = GetResolutionServices();
  // Ends with this step, whichever way it returns.
  std::unique_ptr<ResolutionServices::Trace> trace;
  if (services) {
    trace = services->BeginOnResolvedTrace(label());
    if (trace) trace->SetToolchain(UserName(settings()->toolchain_label()));
  }

  PullDependentTargetConfigs();

  // Library settings of the target's own values come before any that a
  // dependency passes on.
  auto add_library_settings = [this](const ConfigValues& values) {
    all_lib_dirs_.Append(values.lib_dirs());
    all_libs_.Append(values.libs());
    all_framework_dirs_.Append(values.framework_dirs());
    all_frameworks_.Append(values.frameworks());
  };
  add_library_settings(config_values_);
  for (const LabelConfigPair* pair :
       *ConfigsWith(SharedConfigList::kLibrarySettings)) {
    if (const ConfigValues* values = ResolvedValues(*pair))
      add_library_settings(*values);
  }

  PullRecursiveBundleData();
  bundle_data_.OnTargetResolved(this);
  PullDependentTargetLibs();
  passes_library_settings_ = !all_lib_dirs_.empty() || !all_libs_.empty() ||
                             !all_framework_dirs_.empty() ||
                             !all_frameworks_.empty();
  PullRecursiveHardDeps();
  if (!ResolvePrecompiledHeaders(err)) return false;
  if (!ComputeOutputFiles(err)) return false;
  if (!CheckVisibility(err)) return false;
  if (!CheckTestonly(err)) return false;
  if (!CheckAssertNoDeps(err)) return false;
  CheckSourcesGenerated();
  // Finished: the targets that depend on this one refer to these next.
  for (SharedConfigList& list : shared_configs_) list.Pack();
  inherited_libraries_.Pack(this);
  rust_transitive_libraries_.Pack(this);
  RegisterWithRun();
  return true;
}

Target::LabelConfigVector& Target::FlatList(ConfigListKind kind) const {
  std::call_once(flat_once_[kind], [this, kind] {
    flat_lists_[kind] = std::make_unique<LabelConfigVector>();
    shared_configs_[kind].FlattenInto(flat_lists_[kind].get());
  });
  return *flat_lists_[kind];
}

Target::LabelConfigVector Target::CopyList(ConfigListKind kind) const {
  if (!configs_shared_) {
    switch (kind) {
      case kConfigs:
        return configs_;
      case kAllDependentConfigs:
        return all_dependent_configs_;
      case kPublicConfigs:
        return public_configs_;
    }
  }
  LabelConfigVector list;
  shared_configs_[kind].FlattenInto(&list);
  return list;
}

void Target::AddDepList(SharedConfigList* list, const Target* dep,
                        ConfigListKind kind) {
  if (dep->configs_shared_) {
    list->AddShared(&dep->shared_configs_[kind]);
    return;
  }
  switch (kind) {
    case kConfigs:
      list->AddOwn(&dep->configs_);
      break;
    case kAllDependentConfigs:
      list->AddOwn(&dep->all_dependent_configs_);
      break;
    case kPublicConfigs:
      list->AddOwn(&dep->public_configs_);
      break;
  }
}

std::shared_ptr<const Target::FlatConfigs> Target::ResolvedConfigs() const {
  if (!configs_shared_) {
    auto flat = std::make_shared<FlatConfigs>();
    for (const LabelConfigPair& pair : configs_) flat->AppendNew(&pair);
    return flat;
  }
  struct Memo {
    uint64_t serial = 0;
    std::shared_ptr<FlatConfigs> list;
  };
  thread_local Memo memo;
  if (memo.list && memo.serial == serial_) return memo.list;
  // The previous target's list is filled again when no caller holds it any
  // more (only this thread could have copied it): its storage has about the
  // size needed already, which saves growing a new one for every target.
  std::shared_ptr<FlatConfigs> flat;
  if (memo.list.use_count() == 1) {
    flat = std::move(memo.list);
    flat->Clear();
  } else {
    flat = std::make_shared<FlatConfigs>();
  }
  shared_configs_[kConfigs].FlattenInto(flat.get());
  memo.serial = serial_;
  memo.list = flat;
  return flat;
}

const Target::LabelConfigVector* Target::ConfigsAheadOfPublicConfigs() const {
  // Read against PullDependentTargetConfigs(): configs() is the declared
  // configs, the all-dependent ones, the declared public ones, then the
  // all-dependent and public lists of the linked dependencies, public ones
  // first. With no all-dependent list anywhere and nothing passed on by a
  // private dependency, what follows the declared configs is the parts of
  // public_configs(), in its order.
  if (!configs_shared_ || !shared_configs_[kAllDependentConfigs].empty())
    return nullptr;
  for (const LabelTargetPair& dep : private_deps_) {
    const Target* target = dep.ptr;
    if (!SharesConfigsWith(target, toolchain_)) continue;
    const bool passes_public = target->configs_shared_
                                   ? !target->shared_configs_[kPublicConfigs]
                                          .empty()
                                   : !target->public_configs_.empty();
    if (passes_public) return nullptr;
  }
  return &configs_;
}

std::shared_ptr<const Target::FlatConfigs> Target::ConfigsWith(
    uint32_t flags) const {
  if (configs_shared_ && !(shared_configs_[kConfigs].flags() & flags)) {
    static const std::shared_ptr<const FlatConfigs> none =
        std::make_shared<FlatConfigs>();
    return none;
  }
  return ResolvedConfigs();
}

void Target::PullDependentTargetConfigs() {
  // The declared lists stay as they are; what dependencies pass on is
  // shared, in the order a copy would have had: the declared configs, then
  // the all-dependent configs of every sharing dependency, then their public
  // configs, so the order does not depend on which kind a dependency lists
  // a config under.
  SharedConfigList& configs = shared_configs_[kConfigs];
  SharedConfigList& all_dependent = shared_configs_[kAllDependentConfigs];
  SharedConfigList& public_configs = shared_configs_[kPublicConfigs];
  configs.AddOwn(&configs_);
  configs.AddOwn(&all_dependent_configs_);
  configs.AddOwn(&public_configs_);
  all_dependent.AddOwn(&all_dependent_configs_);
  public_configs.AddOwn(&public_configs_);

  // At most one piece per dependency and kind.
  const size_t linked = public_deps_.size() + private_deps_.size();
  configs.Reserve(2 * linked);
  all_dependent.Reserve(linked);
  public_configs.Reserve(public_deps_.size());
  ForEachLinkedDep(this, [&](const Target* dep) {
    if (!SharesConfigsWith(dep, toolchain_)) return;
    AddDepList(&all_dependent, dep, kAllDependentConfigs);
    AddDepList(&configs, dep, kAllDependentConfigs);
  });
  ForEachLinkedDep(this, [&](const Target* dep) {
    if (!SharesConfigsWith(dep, toolchain_)) return;
    AddDepList(&configs, dep, kPublicConfigs);
  });
  for (const LabelTargetPair& dep : public_deps_) {
    if (!SharesConfigsWith(dep.ptr, toolchain_)) continue;
    AddDepList(&public_configs, dep.ptr, kPublicConfigs);
  }
  configs_shared_ = true;
}

void Target::PullRecursiveBundleData() {
  const std::vector<LabelPattern>& filter = bundle_data_.bundle_deps_filter();
  ForEachLinkedDep(this, [this, &filter](const Target* dep) {
    // Bundles take their own bundle_data along, and bundle files never
    // cross toolchains.
    if (dep->output_type() == OutputType::CreateBundle ||
        dep->toolchain() != toolchain_)
      return;
    if (dep->output_type() == OutputType::BundleData &&
        !MatchesAny(filter, dep->label()))
      bundle_data_.bundle_deps().PushBack(dep);
    for (const Target* bundle_dep : dep->bundle_data().bundle_deps()) {
      if (!MatchesAny(filter, bundle_dep->label()))
        bundle_data_.bundle_deps().PushBack(bundle_dep);
    }
  });
}

void Target::PullDependentTargetLibs() {
  // Mostly a dependency itself and its own set.
  inherited_libraries_.Reserve(2 *
                               (public_deps_.size() + private_deps_.size()));
  ForEachLinkedDepWithFlag(this, [this](const Target* dep, bool is_public) {
    InheritLibrariesFrom(dep, is_public);
  });
  if (output_type_ == OutputType::SharedLibrary) {
    inherited_libraries_.ForEachOrdered(
        [this](const Target* lib, bool lib_public) {
          if (lib_public && lib->output_type() == OutputType::SharedLibrary)
            passed_on_shared_libraries_.push_back(lib);
        });
  }
}

void Target::InheritLibrariesFrom(const Target* dep, bool is_public) {
  const OutputType type = dep->output_type();

  if (type == OutputType::StaticLibrary || type == OutputType::SharedLibrary) {
    inherited_libraries_.Append(dep, is_public);
    rust_transitive_libraries_.Append(dep, is_public);
  }
  if (type == OutputType::RustLibrary || type == OutputType::RustProcMacro ||
      type == OutputType::SourceSet ||
      (type == OutputType::CreateBundle &&
       dep->bundle_data().product_type() ==
           "com.apple.product-type.framework")) {
    inherited_libraries_.Append(dep, is_public);
  }

  if (type == OutputType::SharedLibrary) {
    // A shared library links everything below it itself and passes on only
    // the shared libraries its users must load along with it.
    for (const Target* lib : dep->passed_on_shared_libraries())
      inherited_libraries_.Append(lib, is_public);
  } else if (IsRustLibraryType(type)) {
    rust_transitive_libraries_.Append(dep, is_public);
    rust_transitive_libraries_.AppendInherited(dep->rust_transitive_libraries(),
                                               is_public);
    // Rust crates are linked through their own metadata; what the linker
    // needs are the non-Rust libraries they pulled in. Those this crate
    // brings are enough: every non-Rust library that earlier dependencies
    // put in the Rust set is among the inherited libraries already, at
    // least as public, so reading the whole set again for every crate
    // (quadratic in the number of crates) would add nothing.
    dep->rust_transitive_libraries().ForEachOrdered(
        [this, is_public](const Target* lib, bool lib_public) {
          if (!IsRustLibraryType(lib->output_type()))
            inherited_libraries_.Append(lib, is_public && lib_public);
        });
  } else if (dep->IsFinal()) {
    // A complete static library has linked in everything that is not final
    // and passes on only what is.
    if (dep->complete_static_lib()) {
      dep->inherited_libraries().ForEachOrdered(
          [this, is_public](const Target* lib, bool lib_public) {
            if (lib->IsFinal())
              inherited_libraries_.Append(lib, is_public && lib_public);
          });
    }
  } else {
    inherited_libraries_.AppendInherited(dep->inherited_libraries(), is_public);
    rust_transitive_libraries_.AppendInherited(dep->rust_transitive_libraries(),
                                               is_public);
  }

  if (dep->passes_library_settings_ && !StopsLibrarySettings(type)) {
    all_lib_dirs_.Append(dep->all_lib_dirs());
    all_libs_.Append(dep->all_libs());
    all_framework_dirs_.Append(dep->all_framework_dirs());
    all_frameworks_.Append(dep->all_frameworks());
  }
}

void Target::PullRecursiveHardDeps() {
  // Every part is in address order, each target once: a dependency's own
  // list, or the dependencies that count themselves. Most targets take a
  // few parts that mostly repeat each other (what is below one dependency
  // is below its siblings too), so the parts are merged rather than
  // concatenated and sorted again, and one part that holds all the others
  // is copied as it is.
  thread_local std::vector<TargetRange> parts;
  thread_local std::vector<const Target*> themselves;
  parts.clear();
  themselves.clear();
  ForEachLinkedDep(this, [this](const Target* dep) {
    if (IsHardDependency() || dep->IsHardDependency()) {
      themselves.push_back(dep);
      return;
    }
    if (dep->recursive_hard_deps_.empty()) return;
    // Hard dependencies matter to compiling against a dependency's headers;
    // a binary that exposes none passes none on.
    if (dep->IsBinary() && !dep->all_headers_public() &&
        dep->public_headers().empty())
      return;
    const std::vector<const Target*>& list = dep->recursive_hard_deps_;
    parts.push_back({list.data(), list.data() + list.size()});
  });
  if (!themselves.empty()) {
    std::sort(themselves.begin(), themselves.end(), AddressLess);
    themselves.erase(std::unique(themselves.begin(), themselves.end()),
                     themselves.end());
    parts.push_back({themselves.data(), themselves.data() + themselves.size()});
  }
  recursive_hard_deps_.clear();
  if (parts.empty()) {
    recursive_hard_deps_.shrink_to_fit();
    return;
  }
  const TargetRange whole = UnionOfSortedRanges(&parts);
  // Sized exactly: the lists of all targets stay in memory to the end.
  recursive_hard_deps_.assign(whole.begin, whole.end);
  recursive_hard_deps_.shrink_to_fit();
}

bool Target::HasRecursiveHardDep(const Target* dep) const {
  return std::binary_search(recursive_hard_deps_.begin(),
                            recursive_hard_deps_.end(), dep,
                            std::less<const Target*>());
}

bool Target::ResolvePrecompiledHeaders(Err* err) {
  // The first setting met wins; `from` names where it came from.
  Label from;
  if (config_values_.uses_precompiled_headers()) from = label();

  for (const LabelConfigPair* config :
       *ConfigsWith(SharedConfigList::kPrecompiledHeader)) {
    const LabelConfigPair& pair = *config;
    const ConfigValues* values = ResolvedValues(pair);
    if (!values) continue;
    const std::string& header = values->precompiled_header();
    const SourceFile& source = values->precompiled_source();
    if (header.empty() && source.is_null()) continue;

    if (!config_values_.uses_precompiled_headers()) {
      config_values_.set_precompiled_header(header);
      config_values_.set_precompiled_source(source);
      from = pair.label;
    } else if (config_values_.precompiled_header() != header ||
               config_values_.precompiled_source() != source) {
      *err =
          Err(defined_from(), "Precompiled header setting conflict.",
              "The target " + UserName(label()) +
                  "\nhas conflicting precompiled header settings.\n\nFrom " +
                  UserName(from) +
                  "\n  header: " + config_values_.precompiled_header() +
                  "\n  source: " + config_values_.precompiled_source().value() +
                  "\n\nFrom " + UserName(pair.label) + "\n  header: " + header +
                  "\n  source: " + source.value());
      return false;
    }
  }
  return true;
}

bool Target::CheckVisibility(Err* err) const {
  return AllDepsWhile(this, [this, err](const Target* dep) {
    if (dep->visibility().CanSeeMe(label())) return true;
    std::string dep_name = UserName(dep->label());
    *err = Err(defined_from(), "Dependency not allowed.",
               "The item " + UserName(label()) + "\ncan not depend on " +
                   dep_name + "\nbecause it is not in " + dep_name +
                   "'s visibility list: " + dep->visibility().Describe(0));
    return false;
  });
}

bool Target::CheckTestonly(Err* err) const {
  if (testonly_) return true;
  return AllDepsWhile(this, [this, err](const Target* dep) {
    if (!dep->testonly()) return true;
    *err = Err(defined_from(), "Test-only dependency not allowed.",
               UserName(label()) +
                   "\nwhich is NOT marked testonly can't depend on\n" +
                   UserName(dep->label()) +
                   "\nwhich is marked testonly. Only targets with "
                   "\"testonly = true\"\ncan depend on other test-only "
                   "targets.\n\nEither mark it test-only or don't do this "
                   "dependency.");
    return false;
  });
}

bool Target::CheckAssertNoDeps(Err* err) const {
  if (assert_no_deps_.empty()) return true;
  std::set<const Target*> visited;
  std::string failure_path;
  const LabelPattern* failure_pattern = nullptr;
  if (FindAssertNoDepsViolation(this, false, assert_no_deps_, &visited,
                                &failure_path, &failure_pattern))
    return true;
  *err = Err(defined_from(), "assert_no_deps failed.",
             UserName(label()) + " has an assert_no_deps entry:\n  " +
                 failure_pattern->Describe() +
                 "\nwhich fails for the dependency path:\n" + failure_path);
  return false;
}

void Target::CheckSourcesGenerated() const {
  for (const SourceFile& file : sources_) CheckGeneratedInput(file);
  for (const SourceFile& file : config_values_.inputs())
    CheckGeneratedInput(file);
  for (const LabelConfigPair* pair : *ConfigsWith(SharedConfigList::kInputs)) {
    if (const ConfigValues* values = ResolvedValues(*pair)) {
      for (const SourceFile& file : values->inputs()) CheckGeneratedInput(file);
    }
  }
}

void Target::CheckGeneratedInput(const SourceFile& file) const {
  const BuildSettings* build_settings = settings()->build_settings();
  const SourceDir& build_dir = build_settings->build_dir();
  if (!file.value().starts_with(build_dir.value())) return;

  OutputFile output(build_dir, build_settings->root_path(), file);
  std::set<const Target*> visited;
  if (IsGeneratedByDependency(this, output, true, false, false, &visited))
    return;

  // Not a declared output of any dependency. The slower search through
  // object files (and data dependencies, for runtime-deps files) is worth it
  // only for files some target is known to write.
  ResolutionServices* services = GetResolutionServices();
  bool known_generated =
      services && (services->IsFileGeneratedByWriteRuntimeDeps(output) ||
                   services->IsFileGeneratedByTarget(file));
  visited.clear();
  if (IsGeneratedByDependency(this, output, true, !known_generated,
                              known_generated, &visited))
    return;

  if (services) services->AddUnknownGeneratedInput(this, file);
}

void Target::RegisterWithRun() const {
  ResolutionServices* services = GetResolutionServices();
  if (!services) return;
  if (!write_runtime_deps_output_.value().empty())
    services->AddWriteRuntimeDepsTarget(this);
  if (output_type_ == OutputType::GeneratedFile && !computed_outputs_.empty()) {
    services->AddGeneratedFile(
        SourceFile(settings()->build_settings()->build_dir().value() +
                   computed_outputs_[0].value()));
  }
}

bool Target::WalkMetadata(const std::vector<std::string>& data_keys,
                          const std::vector<std::string>& walk_keys,
                          const SourceDir& rebase_dir, bool deps_only,
                          std::vector<Value>* result,
                          std::set<const Target*>* visited, Err* err) const {
  return WalkTargetMetadata(this, data_keys, walk_keys, rebase_dir, deps_only,
                            result, visited, err);
}

bool IsGeneratedByDependency(const Target* target, const OutputFile& file,
                             bool is_exported, bool consider_object_files,
                             bool check_data_deps,
                             std::set<const Target*>* visited) {
  // The search keeps its own stack, since a chain of public dependencies may
  // be far deeper than the call stack. Targets are taken from the back, so
  // each one's dependencies are pushed in reverse to be searched in order.
  std::vector<const Target*> stack = {target};
  std::vector<const Target*> next;
  while (!stack.empty()) {
    const Target* current = stack.back();
    stack.pop_back();
    if (!visited->insert(current).second) continue;

    for (const OutputFile& output : current->computed_outputs()) {
      if (output == file) return true;
    }
    if (file == current->write_runtime_deps_output()) return true;

    if (consider_object_files && current->IsBinary()) {
      std::vector<OutputFile> outputs;
      SourceOutputsExpander expander(current);
      for (const SourceFile& source : current->sources()) {
        const char* tool = Tool::kToolNone;
        if (!expander.Expand(source, &tool, &outputs)) continue;
        for (const OutputFile& output : outputs) {
          if (output == file) return true;
        }
      }
    }

    // Below the first level only public dependencies are searched.
    const bool first = current == target;
    next.clear();
    if (first && check_data_deps) {
      for (const LabelTargetPair& dep : current->data_deps())
        next.push_back(dep.ptr);
    }
    for (const LabelTargetPair& dep : current->public_deps())
      next.push_back(dep.ptr);
    if (first && is_exported) {
      for (const LabelTargetPair& dep : current->private_deps())
        next.push_back(dep.ptr);
      if (current->output_type() == OutputType::CreateBundle) {
        for (const Target* dep : current->bundle_data().bundle_deps())
          next.push_back(dep);
      }
    }
    stack.insert(stack.end(), next.rbegin(), next.rend());
  }
  return false;
}

bool FindAssertNoDepsViolation(const Target* target, bool check_this,
                               const std::vector<LabelPattern>& patterns,
                               std::set<const Target*>* visited,
                               std::string* failure_path,
                               const LabelPattern** failure_pattern) {
  if (!visited->insert(target).second) return true;

  auto matching = [&patterns](const Target* candidate) -> const LabelPattern* {
    for (const LabelPattern& pattern : patterns) {
      if (pattern.Matches(candidate->label())) return &pattern;
    }
    return nullptr;
  };
  if (check_this) {
    if (const LabelPattern* pattern = matching(target)) {
      *failure_pattern = pattern;
      *failure_path = "  " + UserName(target->label());
      return false;
    }
  }

  // A depth-first walk with its own stack, since a chain of dependencies may
  // be far deeper than the call stack. The stack is the path from `target`
  // down to the target whose dependencies are being searched: the path a
  // failure prints. Each entry's dependencies are public, private, then data
  // ones, counted across the three lists by `next`.
  struct Entry {
    const Target* target;
    size_t next = 0;
  };
  std::vector<Entry> path = {{target}};
  while (!path.empty()) {
    Entry& entry = path.back();
    const Target* current = entry.target;
    size_t index = entry.next++;
    const LabelTargetVector* dep_list = nullptr;
    for (const LabelTargetVector* list :
         {&current->public_deps(), &current->private_deps(),
          &current->data_deps()}) {
      if (index < list->size()) {
        dep_list = list;
        break;
      }
      index -= list->size();
    }
    if (!dep_list) {
      path.pop_back();
      continue;
    }
    const Target* dep = (*dep_list)[index].ptr;

    // Executables are separate programs: what they link is not part of the
    // target.
    if (dep->output_type() == OutputType::Executable) continue;
    if (!visited->insert(dep).second) continue;
    if (const LabelPattern* pattern = matching(dep)) {
      *failure_pattern = pattern;
      failure_path->clear();
      for (const Entry& step : path)
        *failure_path += "  " + UserName(step.target->label()) + " ->\n";
      *failure_path += "  " + UserName(dep->label());
      return false;
    }
    path.push_back({dep});
  }
  return true;
}

const CTool* GetCTool(const Target* target, const char* tool_name) {
  const Toolchain* toolchain = target->toolchain();
  if (!toolchain) return nullptr;
  const Tool* tool = toolchain->GetTool(tool_name);
  return tool ? tool->AsC() : nullptr;
}
