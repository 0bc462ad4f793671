#include "run/loader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/heap_advice.h"
#include "base/logging.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/parse_tree.h"
#include "model/build_settings.h"
#include "model/toolchain.h"
#include "run/args.h"
#include "run/input_file_store.h"
#include "run/per_file_values.h"
#include "run/scheduler.h"
#include "run/trace.h"
#include "util/main_task_loop.h"

const int kDefaultToolchainPropertyKey = 0;

namespace {

constexpr std::string_view kBuildFileName = "BUILD.qb";

// Past this many build files a run is a large one for the workers' heaps;
// the smallest trees stay below it.
constexpr size_t kLoadsOfALargeRun = 256;

}  // namespace

SourceFile BuildFileForDir(const SourceDir& dir) {
  const std::string& text = dir.value();
  // A run asks for thousands of these, most of them on the main thread
  // while the workers wait: a normal directory needs neither a heap copy
  // nor another normalising pass.
  char buffer[256];
  if (text.size() + kBuildFileName.size() <= sizeof(buffer) &&
      IsNormalAbsolutePath(text) && text.back() == '/') {
    std::memcpy(buffer, text.data(), text.size());
    std::memcpy(buffer + text.size(), kBuildFileName.data(),
                kBuildFileName.size());
    return SourceFile::FromNormalized(
        std::string_view(buffer, text.size() + kBuildFileName.size()));
  }
  return SourceFile(text + std::string(kBuildFileName));
}

Loader::Loader() = default;

Loader::~Loader() = default;

void Loader::LoadAhead(const SourceFile& file, const LocationRange& origin,
                       const Label& toolchain) {
  Load(file, origin, toolchain);
}

void Loader::NoteRequest(const SourceFile&, const LocationRange&,
                         const Label&) {}

size_t LoadIDHash::operator()(const LoadID& id) const {
  uint64_t address = reinterpret_cast<uintptr_t>(&id.file.value());
  return static_cast<size_t>((address * 0x9e3779b97f4a7c15u) ^
                             id.toolchain_name.hash());
}

namespace {

std::string OutputSubdirFor(const Label& toolchain_label,
                            const Label& default_toolchain_label) {
  if (toolchain_label == default_toolchain_label) return std::string();
  return toolchain_label.name() + "/";
}

}  // namespace

ToolchainRecord::ToolchainRecord(const BuildSettings* build_settings,
                                 const Label& toolchain_label,
                                 const Label& default_toolchain_label)
    : settings(build_settings,
               OutputSubdirFor(toolchain_label, default_toolchain_label)) {
  settings.set_toolchain_label(toolchain_label);
  settings.set_default_toolchain_label(default_toolchain_label);
}

LoaderImpl::LoaderImpl(const BuildSettings* build_settings)
    : build_settings_(build_settings) {}

LoaderImpl::~LoaderImpl() = default;

void LoaderImpl::Load(const SourceFile& file, const LocationRange& origin,
                      const Label& in_toolchain) {
  LoadInOrder(file, origin, in_toolchain, false);
}

void LoaderImpl::LoadAhead(const SourceFile& file, const LocationRange& origin,
                           const Label& in_toolchain) {
  LoadInOrder(file, origin, in_toolchain, true);
}

void LoaderImpl::LoadInOrder(const SourceFile& file,
                             const LocationRange& origin,
                             const Label& in_toolchain, bool ahead) {
  const Label toolchain =
      in_toolchain.is_null() ? default_toolchain_label_ : in_toolchain;
  auto [requested, inserted] =
      requested_loads_.emplace(LoadID{file, toolchain}, origin);
  if (!inserted) {
    KeepEarlierOrigin(requested->first, origin);
    return;
  }
  // A run that asks for this many build files soon fills the first
  // megabytes of every worker's heap.
  if (requested_loads_.size() == kLoadsOfALargeRun) ExpectLargeThreadHeaps();

  if (toolchain_records_.empty()) {
    // The first load of the run: nothing can run before the build config
    // has named the default toolchain, so it waits in a record of its own.
    auto record =
        std::make_unique<ToolchainRecord>(build_settings_, Label(), Label());
    ToolchainRecord* first = record.get();
    first->toolchain_seen = true;
    first->waiting_loads.emplace_back(file, origin);
    toolchain_records_[Label()] = std::move(record);
    ScheduleBuildConfig(first, Scope::KeyValueMap());
    return;
  }

  ToolchainRecord* record;
  auto found = toolchain_records_.find(toolchain);
  if (found == toolchain_records_.end()) {
    auto created = std::make_unique<ToolchainRecord>(build_settings_, toolchain,
                                                     default_toolchain_label_);
    record = created.get();
    toolchain_records_[toolchain] = std::move(created);
    // Toolchains are always defined in the default toolchain.
    Load(BuildFileForDir(toolchain.dir()), origin, default_toolchain_label_);
  } else {
    record = found->second.get();
  }

  if (record->build_config_done)
    ScheduleBuildFile(&record->settings, origin, file, ahead);
  else
    record->waiting_loads.emplace_back(file, origin);
}

void LoaderImpl::NoteRequest(const SourceFile& file,
                             const LocationRange& origin,
                             const Label& in_toolchain) {
  const Label toolchain =
      in_toolchain.is_null() ? default_toolchain_label_ : in_toolchain;
  KeepEarlierOrigin(LoadID{file, toolchain}, origin);
}

void LoaderImpl::KeepEarlierOrigin(const LoadID& id,
                                   const LocationRange& origin) {
  auto found = requested_loads_.find(id);
  if (found == requested_loads_.end()) return;
  // The empty origin of the root build file stays: nothing included it.
  if (found->second.is_null() || origin.is_null()) return;
  if (IsBeforeInFileOrder(origin.begin(), found->second.begin()))
    found->second = origin;
}

void LoaderImpl::ToolchainLoaded(const Toolchain* toolchain) {
  ToolchainRecord* record = GetOrCreateRecord(toolchain->label());
  // Seen before means its build config is scheduled or done already.
  if (record->toolchain_seen) return;
  record->toolchain_seen = true;
  if (!record->build_config_done)
    ScheduleBuildConfig(record, toolchain->args());
}

Label LoaderImpl::GetDefaultToolchain() const {
  return default_toolchain_label_;
}

const Settings* LoaderImpl::GetToolchainSettings(const Label& label) const {
  const Label* wanted = &label;
  if (label.is_null()) {
    if (default_toolchain_label_.is_null()) return nullptr;
    wanted = &default_toolchain_label_;
  }
  auto found = toolchain_records_.find(*wanted);
  return found == toolchain_records_.end() ? nullptr : &found->second->settings;
}

ToolchainRecord* LoaderImpl::GetOrCreateRecord(const Label& toolchain) {
  std::unique_ptr<ToolchainRecord>& slot = toolchain_records_[toolchain];
  if (!slot) {
    slot = std::make_unique<ToolchainRecord>(build_settings_, toolchain,
                                             default_toolchain_label_);
  }
  return slot.get();
}

void LoaderImpl::ScheduleBuildConfig(ToolchainRecord* record,
                                     const Scope::KeyValueMap& overrides) {
  ++pending_loads_;
  Settings* settings = &record->settings;
  auto self = std::static_pointer_cast<LoaderImpl>(shared_from_this());
  bool scheduled = g_scheduler->input_file_store()->AsyncLoadFile(
      LocationRange(), build_settings_, build_settings_->build_config_file(),
      [self, settings, overrides](const ParseNode* root) {
        self->RunBuildConfig(settings, overrides, root);
      });
  if (!scheduled) DecrementPendingLoads();
}

void LoaderImpl::RunBuildConfig(Settings* settings,
                                const Scope::KeyValueMap& overrides,
                                const ParseNode* root) {
  if (!root) {
    PostToMain([](LoaderImpl* self) { self->DecrementPendingLoads(); });
    return;
  }

  const SourceFile& config_file = build_settings_->build_config_file();
  const SourceDir root_dir("//");
  Scope* base = settings->base_config();
  base->SetSourceDir(root_dir);
  base->AddBuildDependencyFile(config_file);
  if (Args* args = build_settings_->args())
    args->SetSystemVars(base, overrides);
  base->SetModeFlag(Scope::kProcessingBuildConfigFlag);

  // Only the default toolchain's build config may name the default
  // toolchain; set_default_toolchain() fills this label.
  const bool is_default = settings->is_default();
  Label default_label;
  if (is_default)
    base->SetOpaqueProperty(&kDefaultToolchainPropertyKey, &default_label);

  Err err;
  {
    ScopedTrace trace(TraceItemType::FileExec, config_file.value());
    trace.RecordToolchain(settings->toolchain_label());
    base->SetSourceDir(config_file.Directory());
    root->Evaluate(base, &err);
    base->SetSourceDir(root_dir);
    base->DropPrivateValues();
  }
  if (err.has_error()) g_scheduler->FailWithError(err);
  base->ClearModeFlag(Scope::kProcessingBuildConfigFlag);

  if (is_default) {
    // The label dies with this task; leave no pointer to it behind.
    base->SetOpaqueProperty(&kDefaultToolchainPropertyKey, nullptr);
    if (default_label.is_null()) {
      g_scheduler->FailWithError(
          Err(Location(),
              "The default build config file did not call "
              "set_default_toolchain()",
              "If you don't call this, I can't figure out what toolchain to "
              "use\nfor all of this code."));
    } else {
      settings->set_toolchain_label(default_label);
    }
  }

  Label label = settings->toolchain_label();
  PostToMain([label](LoaderImpl* self) { self->OnBuildConfigRun(label); });
}

void LoaderImpl::OnBuildConfigRun(const Label& label) {
  ToolchainRecord* record;
  auto found = toolchain_records_.find(label);
  if (found == toolchain_records_.end()) {
    // The first build config has named the default toolchain: its record
    // moves from the empty label to the real one.
    CHECK(1U == toolchain_records_.size());
    auto empty_label = toolchain_records_.find(Label());
    CHECK(empty_label != toolchain_records_.end());
    std::unique_ptr<ToolchainRecord> moved = std::move(empty_label->second);
    toolchain_records_.erase(empty_label);
    record = moved.get();
    toolchain_records_[label] = std::move(moved);

    default_toolchain_label_ = label;
    record->settings.set_default_toolchain_label(label);

    std::unordered_map<LoadID, LocationRange, LoadIDHash> renamed;
    for (const auto& [id, origin] : requested_loads_) {
      if (id.toolchain_name.is_null())
        renamed.emplace(LoadID{id.file, label}, origin);
      else
        renamed.emplace(id, origin);
    }
    requested_loads_ = std::move(renamed);
  } else {
    record = found->second.get();
  }

  if (label.is_null()) {
    // The default build config named no toolchain (already reported).
    // Running build files in a toolchain without a name would only bury
    // that error under others, so the waiting files stay unloaded and any
    // later request for the default toolchain keeps waiting.
    record->waiting_loads.clear();
    DecrementPendingLoads();
    return;
  }

  record->build_config_done = true;
  std::vector<std::pair<SourceFile, LocationRange>> waiting;
  waiting.swap(record->waiting_loads);
  for (const auto& [file, origin] : waiting)
    ScheduleBuildFile(&record->settings, origin, file);
  DecrementPendingLoads();
}

void LoaderImpl::ScheduleBuildFile(const Settings* settings,
                                   const LocationRange& origin,
                                   const SourceFile& file, bool ahead) {
  ++pending_loads_;
  auto self = std::static_pointer_cast<LoaderImpl>(shared_from_this());
  bool scheduled = g_scheduler->input_file_store()->AsyncLoadFile(
      origin, settings->build_settings(), file,
      [self = std::move(self), settings, file](const ParseNode* root) {
        self->RunBuildFile(settings, file, root);
      },
      ahead);
  if (!scheduled) DecrementPendingLoads();
}

void LoaderImpl::RunBuildFile(const Settings* settings, const SourceFile& file,
                              const ParseNode* root) {
  if (!root) {
    PostToMain([](LoaderImpl* self) { self->DecrementPendingLoads(); });
    return;
  }

  const Label& toolchain = settings->toolchain_label();
  if (g_scheduler->verbose_logging()) {
    g_scheduler->Log("Running", file.value() + " with toolchain " +
                                    toolchain.GetUserVisibleName(false));
  }

  // The provider is declared after the scope so that it goes first.
  auto scope = std::make_unique<Scope>(settings->base_config());
  PerFileValueProvider provider(scope.get(), true);
  scope->SetSourceDir(file.Directory());
  scope->AddBuildDependencyFile(file);
  ItemVector collected_items;
  scope->SetItemCollector(&collected_items);

  ScopedTrace trace(TraceItemType::FileExec, file.value());
  trace.RecordToolchain(toolchain);

  Err err;
  root->Evaluate(scope.get(), &err);
  if (!err.has_error()) scope->ReportUnusedValue(&err);
  // The failure is claimed now, so that no later error of the run wins
  // over it, but printed once the includer it names is settled.
  auto flush = [self = std::static_pointer_cast<LoaderImpl>(
                    shared_from_this())] { self->PrintFailedLoad(true); };
  if (err.has_error() && g_scheduler->ReserveFailure(std::move(flush))) {
    PostToMain([id = LoadID{file, toolchain}, err](LoaderImpl* self) {
      self->failed_load_ = std::make_unique<std::pair<LoadID, Err>>(id, err);
      if (self->print_failed_load_now_) self->PrintFailedLoad(false);
    });
  }

  // Also after an error, so that what the file did define is accounted for.
  const BuildSettings::ItemDefinedCallback& callback =
      settings->build_settings()->item_defined_callback();
  for (std::unique_ptr<Item>& item : collected_items) {
    if (callback) callback(std::move(item));
  }
  collected_items.clear();

  trace.Finish();
  PostToMain([](LoaderImpl* self) { self->DecrementPendingLoads(); });
}

void LoaderImpl::DecrementPendingLoads() {
  CHECK(pending_loads_ > 0);
  --pending_loads_;
  if (pending_loads_ != 0) return;
  // Every request has been made by now.
  PrintFailedLoad(false);
  if (complete_callback_) complete_callback_();
}

void LoaderImpl::PrintFailedLoad(bool flush) {
  if (flush) print_failed_load_now_ = true;
  if (!failed_load_) return;
  auto& [id, err] = *failed_load_;
  auto requested = requested_loads_.find(id);
  if (requested != requested_loads_.end() && !requested->second.is_null()) {
    err.AddSubError(
        Err(requested->second, "which caused the file to be included."));
  }
  g_scheduler->PrintReservedFailure(err);
  failed_load_.reset();
}

void LoaderImpl::PostToMain(std::function<void(LoaderImpl*)> task) {
  CHECK(main_loop_);
  auto self = std::static_pointer_cast<LoaderImpl>(shared_from_this());
  main_loop_->PostTask([self, task = std::move(task)] { task(self.get()); });
}
