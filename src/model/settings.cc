/*
 * Tracks file imports under one mutex, and derives a toolchain's output directories from the build
 * directory once, when its Settings is constructed.
 */
#include "model/settings.h"

#include "lang/build_area.h"
#include "model/build_settings.h"

ImportManager::ImportManager() = default;

ImportManager::~ImportManager() = default;

ImportManager::ImportInfo* ImportManager::BeginImport(
    const SourceFile& file, const std::string& key, bool* already_in_progress) {
  std::lock_guard<std::mutex> guard(lock_);
  // A new file gets an empty slot, filled below; a file seen before gets its existing record.
  std::unique_ptr<ImportInfo>& info = imports_[file];
  if (!info) info = std::make_unique<ImportInfo>();
  *already_in_progress = !imports_in_progress_.insert(key).second;
  return info.get();
}

// The set holds a key once, so this clears the mark whoever began the import; the file's record
// stays in imports_.
void ImportManager::EndImport(const std::string& key) {
  std::lock_guard<std::mutex> guard(lock_);
  imports_in_progress_.erase(key);
}

std::vector<SourceFile> ImportManager::GetImportedFiles() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<SourceFile> files;
  files.reserve(imports_.size());
  for (const auto& [file, info] : imports_) files.push_back(file);
  return files;
}

Settings::Settings(const BuildSettings* build_settings,
                   std::string_view output_subdir)
    : build_settings_(build_settings), base_config_(this) {
  const SourceDir& build_dir = build_settings_->build_dir();
  // With build directory //out/Debug/ and subdirectory "clang/" this gives //out/Debug/clang/, and
  // //out/Debug/clang/gen/ below. An empty subdirectory uses the build directory itself.
  if (!output_subdir.empty()) {
    toolchain_output_subdir_ = std::string(output_subdir);
    toolchain_output_dir_ =
        SourceDir(build_dir.value() + toolchain_output_subdir_);
  } else {
    toolchain_output_dir_ = build_dir;
  }
  // Skipped for a null output directory, which has nothing to put "gen/" under.
  if (!toolchain_output_dir_.is_null())
    toolchain_gen_dir_ = SourceDir(toolchain_output_dir_.value() + "gen/");
}

Settings::~Settings() = default;

BuildAreaContext BuildAreaContextFor(const Settings* settings) {
  BuildAreaContext context;
  context.build_dir = settings->build_settings()->build_dir();
  context.toolchain_name = settings->toolchain_label().name();
  context.is_default_toolchain = settings->is_default();
  return context;
}
