#include "run/input_file_store.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/files/file_util.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/tokenizer.h"
#include "model/build_settings.h"
#include "run/scheduler.h"
#include "run/trace.h"
#include "util/semaphore.h"

namespace {

// Why a build file that is a FIFO or a device is refused.
constexpr char kNotARegularFile[] = "Not a regular file.";

// Wakes the synchronous requesters that wait for another thread's load of
// the same file. Signalled once by the loader; each woken waiter signals
// again so that the next one wakes too.
class CompletionEvent {
 public:
  void Wait() {
    if (count_.fetch_sub(1) <= 0) semaphore_.Wait();
  }

  void Signal() {
    int32_t old = count_.load();
    while (!count_.compare_exchange_weak(old, old < 1 ? old + 1 : 1)) {
    }
    if (old < 0) semaphore_.Signal();
  }

 private:
  std::atomic<int32_t> count_{0};
  Semaphore semaphore_;
};

}  // namespace

// One file the store knows. Fields marked guarded are read and written only
// under the store's lock; the others belong to the loading thread until
// `loaded` is set and never change after that. The file and a failure are
// made by the loading thread, which keeps the record small: the main thread
// creates thousands of them at the head of a run while the workers wait.
struct InputFileRecord {
  explicit InputFileRecord(const SourceFile& name) : name(name) {}

  SourceFile name;
  // Where an asynchronous load places its errors, and with what settings it
  // reads: kept here rather than in the load task, whose captures then fit
  // inside the task itself instead of a heap block of their own.
  LocationRange origin;
  const BuildSettings* build_settings = nullptr;
  std::unique_ptr<InputFile> file;    // Made by the loading thread.
  bool loaded = false;                // Guarded.
  bool loaded_synchronously = false;  // Guarded.
  // Nearly every file has one asynchronous requester; more are queued after
  // it, in order.
  FileLoadCallback first_callback;                    // Guarded.
  std::vector<FileLoadCallback> queued_callbacks;     // Guarded.
  std::unique_ptr<CompletionEvent> completion_event;  // Guarded.
  // Declared before the tree, which points into them, so they outlive it.
  std::vector<Token> tokens;
  std::unique_ptr<ParseNode> root;
  std::unique_ptr<Err> stored_error;  // Only when the load failed.
};

InputFileStore::InputFileStore() = default;

InputFileStore::~InputFileStore() {
  // Dynamic inputs go first, newest first, in case a later one refers to an
  // earlier one.
  while (!dynamic_inputs_.empty()) dynamic_inputs_.pop_back();
  files_by_name_.clear();
}

bool InputFileStore::AsyncLoadFile(const LocationRange& origin,
                                   const BuildSettings* build_settings,
                                   const SourceFile& file_name,
                                   FileLoadCallback callback, bool ahead) {
  InputFileRecord* record = nullptr;
  {
    std::unique_lock<std::mutex> lock(lock_);
    // One lookup for both outcomes: a new file is the common case.
    auto [found, inserted] = files_by_name_.try_emplace(file_name);
    if (!inserted) {
      InputFileRecord* existing = found->second.get();
      if (existing->loaded_synchronously) {
        // The scheduler's lock is the inner one; it never calls back here.
        g_scheduler->FailWithError(Err(
            origin, "Load type mismatch.",
            "The file \"" + file_name.value() +
                "\" was previously loaded\n"
                "synchronously (via an import) and now you're trying to load "
                "it asynchronously\n"
                "(via a deps rule). This is a class 2 misdemeanor: a single "
                "input file must\n"
                "be loaded the same way each time to avoid blowing my tiny, "
                "tiny mind."));
        return false;
      }
      if (!existing->loaded) {
        if (existing->first_callback)
          existing->queued_callbacks.push_back(std::move(callback));
        else
          existing->first_callback = std::move(callback);
        return true;
      }
      // Null when the earlier load failed; the callback is then told so.
      const ParseNode* root = existing->root.get();
      lock.unlock();
      g_scheduler->ScheduleWork(
          [callback = std::move(callback), root] { callback(root); });
      return true;
    }
    found->second = std::make_unique<InputFileRecord>(file_name);
    record = found->second.get();
    record->first_callback = std::move(callback);
    record->origin = origin;
    record->build_settings = build_settings;
  }
  Task load = [this, record] {
    Err err;
    if (!LoadFile(record->origin, record->build_settings, record, &err))
      g_scheduler->FailWithError(err);
  };
  if (ahead)
    g_scheduler->ScheduleWorkAhead(std::move(load));
  else
    g_scheduler->ScheduleWork(std::move(load));
  return true;
}

const ParseNode* InputFileStore::SyncLoadFile(
    const LocationRange& origin, const BuildSettings* build_settings,
    const SourceFile& file_name, Err* err) {
  std::unique_lock<std::mutex> lock(lock_);
  InputFileRecord* record = nullptr;
  auto found = files_by_name_.find(file_name);
  if (found != files_by_name_.end()) {
    record = found->second.get();
    if (!record->loaded_synchronously) {
      *err = Err(origin, "Load type mismatch.",
                 "The file \"" + file_name.value() +
                     "\" was previously loaded\n"
                     "asynchronously (via a deps rule) and now you're trying "
                     "to load it synchronously.\n"
                     "This is a class 2 misdemeanor: a single input file "
                     "must be loaded the same way\n"
                     "each time to avoid blowing my tiny, tiny mind.");
      return nullptr;
    }
    if (!record->loaded) {
      // The loading thread signals the event under the lock, so creating it
      // here, before letting go of the lock, cannot miss that signal.
      if (!record->completion_event)
        record->completion_event = std::make_unique<CompletionEvent>();
      CompletionEvent* event = record->completion_event.get();
      lock.unlock();
      event->Wait();
      lock.lock();
      event->Signal();
    }
  } else {
    auto created = std::make_unique<InputFileRecord>(file_name);
    record = created.get();
    record->loaded_synchronously = true;
    files_by_name_.emplace(file_name, std::move(created));
    lock.unlock();
    bool ok = LoadFile(origin, build_settings, record, err);
    lock.lock();
    if (!ok) return nullptr;
  }
  if (!record->root && record->stored_error) *err = *record->stored_error;
  return record->root.get();
}

InputFile* InputFileStore::AddDynamicInput(
    const SourceFile& name, std::vector<Token>** tokens,
    std::unique_ptr<ParseNode>** parse_root) {
  auto record = std::make_unique<InputFileRecord>(name);
  *tokens = &record->tokens;
  *parse_root = &record->root;
  record->file = std::make_unique<InputFile>(name.value());
  InputFile* file = record->file.get();
  std::lock_guard<std::mutex> lock(lock_);
  dynamic_inputs_.push_back(std::move(record));
  return file;
}

void InputFileStore::ListPhysicalFiles(std::vector<std::string>* files) const {
  std::vector<std::string_view> views;
  ListPhysicalFileViews(&views);
  files->insert(files->end(), views.begin(), views.end());
}

void InputFileStore::ListPhysicalFileViews(
    std::vector<std::string_view>* files) const {
  std::lock_guard<std::mutex> lock(lock_);
  files->reserve(files->size() + files_by_name_.size());
  for (const auto& [name, record] : files_by_name_) {
    // Unset until the load has read the file, so only files read from disk
    // are listed, and never while their load is writing it.
    if (!record->loaded) continue;
    const std::string& physical = record->file->physical_name();
    if (!physical.empty()) files->push_back(physical);
  }
}

bool InputFileStore::LoadFile(const LocationRange& origin,
                              const BuildSettings* build_settings,
                              InputFileRecord* record, Err* err) {
  record->file = std::make_unique<InputFile>(record->name.value());
  std::vector<Token> tokens;
  std::unique_ptr<ParseNode> root;
  bool ok = ReadAndParse(origin, build_settings, record, &tokens, &root, err);

  FileLoadCallback first_callback;
  std::vector<FileLoadCallback> callbacks;
  const ParseNode* loaded_root = nullptr;
  {
    std::lock_guard<std::mutex> lock(lock_);
    record->loaded = true;
    if (ok) {
      record->tokens = std::move(tokens);
      record->root = std::move(root);
      loaded_root = record->root.get();
    } else {
      record->stored_error = std::make_unique<Err>(*err);
      // The tree must go before the tokens it points into.
      root.reset();
    }
    if (record->completion_event) record->completion_event->Signal();
    first_callback.swap(record->first_callback);
    callbacks.swap(record->queued_callbacks);
  }

  if (ok) {
    if (first_callback) first_callback(loaded_root);
    for (FileLoadCallback& callback : callbacks) callback(loaded_root);
  }
  return ok;
}

// static
bool InputFileStore::ReadAndParse(const LocationRange& origin,
                                  const BuildSettings* build_settings,
                                  InputFileRecord* record,
                                  std::vector<Token>* tokens,
                                  std::unique_ptr<ParseNode>* root, Err* err) {
  InputFile* file = record->file.get();
  const std::string& name = file->name();
  if (g_scheduler->verbose_logging()) {
    std::string text = name;
    if (origin.begin().file())
      text +=
          " (referenced from " + origin.begin().ToDisplayString(false) + ")";
    g_scheduler->Log("Loading", text);
  }

  std::string primary_path =
      SourcePathToSystemPath(name, build_settings->root_path());
  {
    ScopedTrace load_trace(TraceItemType::Load, name);
    std::string contents;
    // Only a regular file has an end to read up to: opening a FIFO waits
    // for a writer. Such a file is refused, not passed over for the
    // secondary tree: it is there, it is only no build file.
    if (IsSpecialFile(primary_path)) {
      *err = Err(origin, "Unable to load \"" + primary_path + "\".",
                 kNotARegularFile);
      return false;
    }
    errno = 0;
    if (ReadWholeFile(primary_path, &contents)) {
      file->SetContents(std::move(contents));
      file->set_physical_name(primary_path);
    } else if (build_settings->secondary_source_path().empty()) {
      // A missing file needs no more words; any other cause (no access, a
      // name too long, no descriptors left) is not what the user would
      // guess, so it is named.
      int error_number = errno;
      std::string help;
      if (error_number != 0 && error_number != ENOENT)
        help = std::string(std::strerror(error_number)) + ".";
      *err = Err(origin, "Unable to load \"" + primary_path + "\".", help);
      return false;
    } else {
      std::string secondary_path =
          SourcePathToSystemPath(name, build_settings->secondary_source_path());
      contents.clear();
      if (IsSpecialFile(secondary_path)) {
        *err = Err(origin, "Unable to load \"" + secondary_path + "\".",
                   kNotARegularFile);
        return false;
      }
      if (!ReadWholeFile(secondary_path, &contents)) {
        *err = Err(origin, "Can't load input file.",
                   "Unable to load:\n  " + primary_path +
                       "\nI also checked in the secondary tree for:\n  " +
                       secondary_path);
        return false;
      }
      file->SetContents(std::move(contents));
      file->set_physical_name(secondary_path);
    }
  }

  ScopedTrace parse_trace(TraceItemType::Parse, name);
  *tokens = Tokenizer::ReadTokens(file, err, TokenizerWhitespaceMode::Strict);
  if (err->has_error()) return false;
  *root = Parser::ParseFile(*tokens, err);
  if (!*root) return false;
  return true;
}
