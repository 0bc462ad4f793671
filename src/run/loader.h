#ifndef RUN_LOADER_H_
#define RUN_LOADER_H_

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/label.h"
#include "model/settings.h"

class BuildSettings;
class MainTaskLoop;
class ParseNode;
class Toolchain;

// The address under which the default toolchain's build-config run offers
// set_default_toolchain() a Label* to fill (an opaque scope property).
extern const int kDefaultToolchainPropertyKey;

// The build file of a directory: its path followed by "BUILD.qb".
SourceFile BuildFileForDir(const SourceDir& dir);

// Decides which build files run in which toolchain and runs them: each
// (file, toolchain) pair once, a toolchain's build config before any of its
// build files. Shared (the file tasks hold a reference while they run);
// every operation is main-thread only.
class Loader : public std::enable_shared_from_this<Loader> {
 public:
  Loader();
  virtual ~Loader();

  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // Loads `file` in `toolchain` unless that pair was requested before. An
  // empty toolchain means the default one. `origin` is the request that
  // caused the load (empty for the root build file).
  virtual void Load(const SourceFile& file, const LocationRange& origin,
                    const Label& toolchain) = 0;
  // The same for a file that much of the graph may wait for (one defining
  // configs): it is read before the loads already queued.
  virtual void LoadAhead(const SourceFile& file, const LocationRange& origin,
                         const Label& toolchain);

  // Another request for `file` in `toolchain`, already asked for with
  // Load(); only where the file's errors are placed may change.
  virtual void NoteRequest(const SourceFile& file, const LocationRange& origin,
                           const Label& toolchain);

  // A toolchain definition was filed: runs its build config when that has
  // not run yet.
  virtual void ToolchainLoaded(const Toolchain* toolchain) = 0;

  // Empty until the first build config has named it.
  virtual Label GetDefaultToolchain() const = 0;

  // The settings of `label`'s toolchain (empty: the default one); null when
  // no such toolchain is known.
  virtual const Settings* GetToolchainSettings(const Label& label) const = 0;
};

// A (file, toolchain) pair.
struct LoadID {
  SourceFile file;
  Label toolchain_name;

  bool operator==(const LoadID& other) const {
    return file == other.file && toolchain_name == other.toolchain_name;
  }
};

// Hashes the interned file path by address: no text is read.
struct LoadIDHash {
  size_t operator()(const LoadID& id) const;
};

// The loader's bookkeeping of one toolchain.
struct ToolchainRecord {
  // Settings get an empty output subdirectory when `toolchain_label` equals
  // `default_toolchain_label`, else the toolchain name and "/".
  ToolchainRecord(const BuildSettings* build_settings,
                  const Label& toolchain_label,
                  const Label& default_toolchain_label);

  Settings settings;
  bool toolchain_seen = false;
  bool build_config_done = false;
  // Build files asked for before the build config had run, in order.
  std::vector<std::pair<SourceFile, LocationRange>> waiting_loads;
};

class LoaderImpl : public Loader {
 public:
  explicit LoaderImpl(const BuildSettings* build_settings);
  ~LoaderImpl() override;

  // A file that fails prints its error once every load has finished,
  // naming the request first in file order as the one that included it:
  // which request came first in time depends on thread timing.
  void Load(const SourceFile& file, const LocationRange& origin,
            const Label& toolchain) override;
  void LoadAhead(const SourceFile& file, const LocationRange& origin,
                 const Label& toolchain) override;
  void NoteRequest(const SourceFile& file, const LocationRange& origin,
                   const Label& toolchain) override;
  void ToolchainLoaded(const Toolchain* toolchain) override;
  Label GetDefaultToolchain() const override;
  const Settings* GetToolchainSettings(const Label& label) const override;

  // Where the file tasks post their results; set before the first Load().
  void set_main_loop(MainTaskLoop* loop) { main_loop_ = loop; }

  // Called on the main thread each time the pending loads fall to 0.
  void set_complete_callback(std::function<void()> callback) {
    complete_callback_ = std::move(callback);
  }

  // Loads scheduled and not yet finished.
  int pending_loads() const { return pending_loads_; }

 private:
  ToolchainRecord* GetOrCreateRecord(const Label& toolchain);
  // Main thread.
  void ScheduleBuildConfig(ToolchainRecord* record,
                           const Scope::KeyValueMap& overrides);
  // Load() and LoadAhead().
  void LoadInOrder(const SourceFile& file, const LocationRange& origin,
                   const Label& in_toolchain, bool ahead);
  void ScheduleBuildFile(const Settings* settings, const LocationRange& origin,
                         const SourceFile& file, bool ahead = false);
  void OnBuildConfigRun(const Label& toolchain);
  void DecrementPendingLoads();
  // Prints the held build file error, if any; `flush` also prints the one
  // still on its way as soon as it arrives.
  void PrintFailedLoad(bool flush);
  // Keeps `origin` for `id` when it comes before the one kept.
  void KeepEarlierOrigin(const LoadID& id, const LocationRange& origin);
  // Worker threads.
  void RunBuildConfig(Settings* settings, const Scope::KeyValueMap& overrides,
                      const ParseNode* root);
  void RunBuildFile(const Settings* settings, const SourceFile& file,
                    const ParseNode* root);
  // Any thread: posts `task` back to the main loop, keeping this alive.
  void PostToMain(std::function<void(LoaderImpl*)> task);

  MainTaskLoop* main_loop_ = nullptr;
  int pending_loads_ = 0;
  std::function<void()> complete_callback_;
  // Every pair asked for, with the request first in file order (empty for
  // the root build file).
  std::unordered_map<LoadID, LocationRange, LoadIDHash> requested_loads_;
  // The build file error that claimed the run's failure, held until the
  // pending loads fall to 0.
  std::unique_ptr<std::pair<LoadID, Err>> failed_load_;
  // Another failure came after it: loads it waits for may never finish.
  bool print_failed_load_now_ = false;
  const BuildSettings* build_settings_;
  Label default_toolchain_label_;
  std::map<Label, std::unique_ptr<ToolchainRecord>> toolchain_records_;
};

#endif  // RUN_LOADER_H_
