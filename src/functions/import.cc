#include "functions/import.h"

#include <pthread.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "base/logging.h"
#include "base/monotonic_clock.h"
#include "functions/function_table.h"
#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "run/input_file_store.h"
#include "run/per_file_values.h"
#include "run/scheduler.h"
#include "run/trace.h"

const char kImport_HelpShort[] =
    "import: Import a file into the current scope.";
const char kImport_Help[] =
    R"(import: Import a file into the current scope.

  The import command loads the rules and variables resulting from
  executing the given file into the current scope.

  By convention, imported files are named with a .qbi extension.

  An import is different than a C++ "include". The imported file is
  executed in a standalone environment from the caller of the import
  command. The results of this execution are cached for other files that
  import the same .qbi file, so it runs at most once per toolchain.

  Variables whose names begin with an underscore stay private to the
  imported file. Every other variable, template and set_defaults() it
  defines is copied into the importing scope; a name that the importing
  scope already sees with a different value is an error. Imported values
  that the importing file never reads are not reported as unused.

  An imported file cannot define targets, configs, pools or toolchains.
  The file name is relative to the current directory, or source-absolute
  when it begins with "//".

  Imported files may import others in turn, up to 500 files deep.

Examples

  import("//build/rules/idl_compilation_rule.qbi")

  # Looks in the current directory.
  import("my_vars.qbi")
)";

namespace {

using ImportInfo = ImportManager::ImportInfo;

// A wait for another importer lasting this long shows in the trace.
constexpr int64_t kReportedImportWaitNs = 21000000;

// Every file an import runs adds its evaluation to the stack of the thread
// that imports it, so a chain of imports is bounded to stay well within a
// thread's stack, with room left for the deepest expression of the last
// file.
constexpr int kMaxImportDepth = 500;

// The imported files running on this thread, one inside the other.
thread_local int t_import_depth = 0;

// Counts one imported file running on this thread while it is alive.
class ImportDepth {
 public:
  ImportDepth() { ++t_import_depth; }
  ~ImportDepth() { --t_import_depth; }

  ImportDepth(const ImportDepth&) = delete;
  ImportDepth& operator=(const ImportDepth&) = delete;
};

// Who holds each import record's lock and which record each blocked
// importer waits for, over every thread and toolchain. A thread waits for
// a record only when following holder and waited-for record from there
// does not lead back to itself, so an import loop spread over several
// threads fails as a loop instead of leaving them waiting on each other.
class ImportWaits {
 public:
  // Never destroyed: worker threads may still be about when the process
  // ends.
  static ImportWaits& Get() {
    static ImportWaits* const waits = new ImportWaits;
    return *waits;
  }

  // Records that `self` is about to wait for `info`. False, recording
  // nothing, when that wait would close a cycle.
  bool BeginWait(const ImportInfo* info, std::thread::id self) {
    std::lock_guard<std::mutex> guard(lock_);
    const ImportInfo* wanted = info;
    // A thread waits for one record at most, so the chain has no branches,
    // and since every wait is checked like this one, it cannot cycle
    // without passing `self`: it ends within as many steps as there are
    // waiting threads.
    for (size_t steps = 0; steps <= waiting_for_.size(); ++steps) {
      auto holder = holders_.find(wanted);
      if (holder == holders_.end()) break;
      if (holder->second == self) return false;
      auto waiting = waiting_for_.find(holder->second);
      if (waiting == waiting_for_.end()) break;
      wanted = waiting->second;
    }
    waiting_for_[self] = info;
    return true;
  }

  // `self` has taken the lock of `info` and waits for nothing.
  void Acquired(const ImportInfo* info, std::thread::id self) {
    std::lock_guard<std::mutex> guard(lock_);
    waiting_for_.erase(self);
    holders_[info] = self;
  }

  // The lock of `info` is about to be released.
  void Releasing(const ImportInfo* info) {
    std::lock_guard<std::mutex> guard(lock_);
    holders_.erase(info);
  }

 private:
  std::mutex lock_;
  std::map<const ImportInfo*, std::thread::id> holders_;
  std::map<std::thread::id, const ImportInfo*> waiting_for_;
};

// Holds the lock of an import record for its lifetime, known to
// ImportWaits. Only made after ImportWaits::BeginWait has accepted the
// wait.
class HeldRecord {
 public:
  explicit HeldRecord(ImportInfo* info)
      : info_(info), self_(std::this_thread::get_id()) {
    info_->lock.lock();
    ImportWaits::Get().Acquired(info_, self_);
  }
  ~HeldRecord() {
    ImportWaits::Get().Releasing(info_);
    info_->lock.unlock();
  }

  HeldRecord(const HeldRecord&) = delete;
  HeldRecord& operator=(const HeldRecord&) = delete;

 private:
  ImportInfo* info_;
  std::thread::id self_;
};

// Keeps an import in progress for its lifetime, so that the key goes on
// every way out, failures included. A key left behind would make a later
// import of the file on this thread look like a loop.
class InProgressKey {
 public:
  InProgressKey(ImportManager* manager, std::string key)
      : manager_(manager), key_(std::move(key)) {}
  ~InProgressKey() { manager_->EndImport(key_); }

  InProgressKey(const InProgressKey&) = delete;
  InProgressKey& operator=(const InProgressKey&) = delete;

 private:
  ImportManager* manager_;
  std::string key_;
};

uint64_t CurrentThreadNumber() { return static_cast<uint64_t>(pthread_self()); }

Err ImportLoopError(const SourceFile& file) {
  return Err(Location(), file.value() + " is part of an import loop.");
}

void TraceImportWait(const SourceFile& file, const Settings* settings,
                     int64_t wait_begin) {
  if (!g_trace_log) return;
  // Trace items count from the trace log's first reading of this clock,
  // which is also where the clock's own base lies while nothing else
  // reads it earlier.
  const int64_t now = MonotonicNanoseconds();
  if (now - wait_begin < kReportedImportWaitNs) return;
  auto item = std::make_unique<TraceItem>();
  item->kind = TraceItemType::ImportBlock;
  item->name = file.value();
  item->thread = CurrentThreadNumber();
  item->start = wait_begin;
  item->finish = now;
  item->toolchain = settings->toolchain_label().GetUserVisibleName(false);
  g_trace_log->Append(std::move(item));
}

// Loads and runs `file` for the first importer in this toolchain, leaving
// the result scope or the error in `info`, whose lock the caller holds.
void RunImportedFile(const FunctionNode* function, const SourceFile& file,
                     const Settings* settings, ImportInfo* info) {
  ScopedTrace trace(TraceItemType::ImportLoad, file.value());
  trace.RecordToolchain(settings->toolchain_label());
  ImportDepth depth;

  CHECK(g_scheduler);
  const ParseNode* root = g_scheduler->input_file_store()->SyncLoadFile(
      function->Range(), settings->build_settings(), file, &info->err);
  if (!root) return;

  // The build config's values are readable through the read-only link
  // without counting as used there; the scope is shared by every later
  // importer once stored.
  auto result = std::make_unique<Scope>(settings->base_config());
  result->SetSourceDir(file.Directory());
  {
    PerFileValueProvider per_file_values(result.get(), false);
    result->SetModeFlag(Scope::kProcessingImportFlag);
    root->Evaluate(result.get(), &info->err);
  }
  if (info->err.has_error()) {
    info->err.AddSubError(Err(static_cast<const ParseNode*>(function),
                              "whence it was imported."));
    return;
  }
  result->ClearModeFlag(Scope::kProcessingImportFlag);

  trace.Finish();
  info->scope = std::move(result);
}

}  // namespace

Value RunImport(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, Err* err) {
  if (!EnsureSingleStringArgument(function, args, err)) return Value();
  // Refused whether or not the file has run already, so that the outcome
  // does not depend on which thread got to it first.
  if (t_import_depth >= kMaxImportDepth) {
    *err = Err(function, "Imports nested too deeply.",
               "An imported file may import others, and they in turn, up to " +
                   std::to_string(kMaxImportDepth) +
                   " files deep.\nThis import would go one deeper.");
    return Value();
  }

  const Settings* settings = scope->settings();
  SourceFile file = scope->GetSourceDir().ResolveFile(
      args[0], err, settings->build_settings()->root_path());
  if (err->has_error()) return Value();
  scope->AddBuildDependencyFile(file);

  const Scope* imported = nullptr;
  {
    ImportManager& manager = settings->import_manager();
    std::string key = std::to_string(CurrentThreadNumber()) + file.value();
    bool in_progress = false;
    ImportInfo* info = manager.BeginImport(file, key, &in_progress);
    if (in_progress) {
      *err = ImportLoopError(file);
      return Value();
    }
    InProgressKey in_progress_key(&manager, std::move(key));

    const int64_t wait_begin = MonotonicNanoseconds();
    if (!ImportWaits::Get().BeginWait(info, std::this_thread::get_id())) {
      *err = ImportLoopError(file);
      return Value();
    }
    HeldRecord held(info);

    if (info->scope) {
      TraceImportWait(file, settings, wait_begin);
    } else if (info->err.has_error()) {
      *err = info->err;
      return Value();
    } else {
      RunImportedFile(function, file, settings, info);
      if (info->err.has_error()) {
        *err = info->err;
        return Value();
      }
    }
    imported = info->scope.get();
  }

  // The result scope is never written once stored, so it is read here
  // without its lock.
  Scope::MergeOptions options;
  options.skip_private = true;
  options.mark_destination_used = true;
  imported->MergeInto(scope, options, function, "import", err);
  return Value();
}
