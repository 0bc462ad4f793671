#ifndef MODEL_SETTINGS_H_
#define MODEL_SETTINGS_H_

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/label.h"

class BuildSettings;
struct BuildAreaContext;

// The bookkeeping of import(): one record per imported file, so that a file
// runs once per toolchain however many build files import it, and the set of
// imports in progress, to detect import loops. Several worker threads use it
// at once; its own lock guards the record map and the set, and each record
// has a lock of its own.
class ImportManager {
 public:
  // The result of importing one file in this toolchain.
  struct ImportInfo {
    // Held while the file is loaded and run, and while a later importer
    // inspects the record.
    std::mutex lock;
    // What running the file produced; null until a run has finished
    // without error.
    std::unique_ptr<Scope> scope;
    // The error of the load or of the run; empty unless one failed.
    Err err;
  };

  ImportManager();
  ~ImportManager();

  ImportManager(const ImportManager&) = delete;
  ImportManager& operator=(const ImportManager&) = delete;

  // Under the manager's lock: finds or creates the record of `file` and
  // marks `key` (the importing thread's identity and the file's path) in
  // progress. When the key already is, this thread is inside an import of
  // that file: `*already_in_progress` is set and nothing is marked. The
  // record lives as long as the manager.
  ImportInfo* BeginImport(const SourceFile& file, const std::string& key,
                          bool* already_in_progress);

  // Under the manager's lock: the import of `key` is no longer in progress.
  void EndImport(const std::string& key);

  // Every file that has a record, ordered by path.
  std::vector<SourceFile> GetImportedFiles() const;

 private:
  mutable std::mutex lock_;
  std::map<SourceFile, std::unique_ptr<ImportInfo>> imports_;
  std::set<std::string> imports_in_progress_;
};

// What differs between toolchains: which toolchain this is, which one is the
// default, where its outputs go in the build directory, the scope its build
// config ran in, and its import bookkeeping. One per toolchain, alive for the
// whole run; scopes and items keep plain pointers to it.
class Settings {
 public:
  // `output_subdir` is the toolchain's directory below the build directory:
  // empty for the default toolchain, otherwise its name followed by '/'. The
  // labels stay empty until the loader knows the toolchain.
  Settings(const BuildSettings* build_settings, std::string_view output_subdir);
  ~Settings();

  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  const BuildSettings* build_settings() const { return build_settings_; }

  const Label& toolchain_label() const { return toolchain_label_; }
  void set_toolchain_label(const Label& label) { toolchain_label_ = label; }

  const Label& default_toolchain_label() const {
    return default_toolchain_label_;
  }
  void set_default_toolchain_label(const Label& label) {
    default_toolchain_label_ = label;
  }

  // Whether this toolchain is the default one (all four label parts equal).
  bool is_default() const {
    return toolchain_label_ == default_toolchain_label_;
  }

  // Internally synchronized, so handed out mutable from const settings.
  ImportManager& import_manager() const { return import_manager_; }

  const std::string& toolchain_output_subdir() const {
    return toolchain_output_subdir_;
  }
  // The build directory followed by toolchain_output_subdir().
  const SourceDir& toolchain_output_dir() const {
    return toolchain_output_dir_;
  }
  // toolchain_output_dir() followed by "gen/"; null while the build
  // directory is unknown.
  const SourceDir& toolchain_gen_dir() const { return toolchain_gen_dir_; }

  // The scope the toolchain's build config runs in, and the read-only parent
  // of every build file's scope.
  Scope* base_config() { return &base_config_; }
  const Scope* base_config() const { return &base_config_; }

 private:
  const BuildSettings* build_settings_;
  Label toolchain_label_;
  Label default_toolchain_label_;
  mutable ImportManager import_manager_;
  std::string toolchain_output_subdir_;
  SourceDir toolchain_output_dir_;
  SourceDir toolchain_gen_dir_;
  Scope base_config_;
};

// The build-directory layout of the toolchain that `settings` describes.
BuildAreaContext BuildAreaContextFor(const Settings* settings);

#endif  // MODEL_SETTINGS_H_
