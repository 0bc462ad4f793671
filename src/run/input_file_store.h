#ifndef RUN_INPUT_FILE_STORE_H_
#define RUN_INPUT_FILE_STORE_H_

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lang/source_file.h"
#include "lang/token.h"

class BuildSettings;
class Err;
class InputFile;
class LocationRange;
class ParseNode;
struct InputFileRecord;

// Receives the parse tree of an asynchronously loaded file; null when the
// file had already failed to load.
using FileLoadCallback = std::function<void(const ParseNode*)>;

// Reads, tokenizes and parses each build file at most once per run, and
// keeps the file, its tokens and its parse tree until the store goes. A file
// is loaded either asynchronously (build files and build configs, on the
// worker pool) or synchronously (imports, on the calling worker thread),
// always the same way. Errors go to g_scheduler, so a run's Scheduler must
// exist while the store is used. Every operation may be called from any
// thread.
class InputFileStore {
 public:
  InputFileStore();
  virtual ~InputFileStore();

  InputFileStore(const InputFileStore&) = delete;
  InputFileStore& operator=(const InputFileStore&) = delete;

  // Loads `file_name` on the worker pool and calls `callback` at most once:
  // with the parse tree on success, with null when the file had already
  // failed to load, never when the load it waits for fails (that failure is
  // reported to the scheduler). False only when the file was loaded
  // synchronously before; the mismatch has then been reported to the
  // scheduler. `origin` is where errors are placed. With `ahead` the read
  // starts before the ordinary work already queued.
  bool AsyncLoadFile(const LocationRange& origin,
                     const BuildSettings* build_settings,
                     const SourceFile& file_name, FileLoadCallback callback,
                     bool ahead = false);

  // Loads `file_name` on this thread, or waits for the thread loading it.
  // The parse tree, or null with `err` set (also when the file was loaded
  // asynchronously before). Blocks; worker threads only.
  const ParseNode* SyncLoadFile(const LocationRange& origin,
                                const BuildSettings* build_settings,
                                const SourceFile& file_name, Err* err);

  // A record for text that did not come from a file: the caller fills the
  // returned file, `*tokens` and `*parse_root`, which live as long as the
  // store. Such inputs are never loaded, listed or found by name.
  InputFile* AddDynamicInput(const SourceFile& name,
                             std::vector<Token>** tokens,
                             std::unique_ptr<ParseNode>** parse_root);

  // Appends the file-system path of every file read from disk, in no
  // particular order.
  void ListPhysicalFiles(std::vector<std::string>* files) const;
  // The same as views of the store's own paths, which live as long as the
  // store: thousands of paths need not be copied to be sorted and written.
  void ListPhysicalFileViews(std::vector<std::string_view>* files) const;

 private:
  // Reads, tokenizes and parses one file on the calling thread into
  // `record`, then wakes synchronous waiters and calls the queued callbacks.
  bool LoadFile(const LocationRange& origin,
                const BuildSettings* build_settings, InputFileRecord* record,
                Err* err);
  // Reads and parses `record`'s file without the lock.
  static bool ReadAndParse(const LocationRange& origin,
                           const BuildSettings* build_settings,
                           InputFileRecord* record, std::vector<Token>* tokens,
                           std::unique_ptr<ParseNode>* root, Err* err);

  // Guards both containers and the guarded fields of every record.
  mutable std::mutex lock_;
  std::unordered_map<SourceFile, std::unique_ptr<InputFileRecord>>
      files_by_name_;
  std::vector<std::unique_ptr<InputFileRecord>> dynamic_inputs_;
};

#endif  // RUN_INPUT_FILE_STORE_H_
