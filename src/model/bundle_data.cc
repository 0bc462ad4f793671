/*
 * Sorts the files of a create_bundle target's bundle_data dependencies into copy rules and asset
 * catalogs, and lists what the bundle produces. OnTargetResolved reads bundle_deps_ and fills the
 * rule and catalog members that the two output methods read later, so outputs asked for before it
 * lack those files. GetOutputFiles only rebases the list that GetOutputsAsSourceFiles builds.
 */
#include "model/bundle_data.h"

#include <string>

#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "model/substitution_writer.h"
#include "model/target.h"

namespace {

// `path` up to, not including, its last separator; empty when it has none.
std::string_view DirOf(std::string_view path) {
  // `i` is one past the character examined, so the unsigned counter stops at 0 without wrapping.
  // "a/b/c" gives "a/b". The result is a view into `path` and lives no longer than its text.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return path.substr(0, i - 1);
  }
  return std::string_view();
}

// The kinds of set an asset catalog holds directly; any file directly in
// one of them belongs to the catalog.
constexpr std::string_view kAssetSetExtensions[] = {
    ".appiconset", ".imageset", ".launchimage", ".colorset", ".dataset",
};

}  // namespace

BundleData::BundleData() = default;
BundleData::~BundleData() = default;

// Appends to the members and to the target's sources without clearing either, so a second run
// would list every file twice.
void BundleData::OnTargetResolved(Target* owning_target) {
  if (owning_target->output_type() != OutputType::CreateBundle) return;

  // Many files map to one catalog directory; the unique vectors keep each catalog and each
  // dependency once, in first-seen order.
  UniqueVector<SourceFile> catalogs;
  UniqueTargets catalog_deps;
  for (const Target* dep : bundle_deps_) {
    SourceFiles plain_files;
    for (const SourceFile& file : dep->sources()) {
      SourceFile catalog;
      // "//app/Foo.xcassets/I.imageset/j.png" contributes only "//app/Foo.xcassets"; the file
      // itself gets neither a copy rule nor a place in the sources.
      if (IsSourceFileFromAssetCatalog(file.value(), &catalog)) {
        catalogs.PushBack(catalog);
        catalog_deps.PushBack(dep);
      } else {
        plain_files.push_back(file);
      }
    }
    // A dependency with nothing but catalog files gets no rule.
    if (plain_files.empty()) continue;
    // The bundle_data generator guarantees exactly one output pattern.
    const std::vector<SubstitutionPattern>& patterns =
        dep->action_values().outputs.list();
    file_rules_.emplace_back(
        dep, std::move(plain_files),
        patterns.empty() ? SubstitutionPattern() : patterns.front());
  }
  assets_catalog_deps_.insert(assets_catalog_deps_.end(), catalog_deps.begin(),
                              catalog_deps.end());
  assets_catalog_sources_.insert(assets_catalog_sources_.end(),
                                 catalogs.begin(), catalogs.end());

  std::vector<SourceFile>& sources = owning_target->sources();
  for (const BundleFileRule& rule : file_rules_) {
    sources.insert(sources.end(), rule.sources().begin(), rule.sources().end());
  }
  sources.insert(sources.end(), assets_catalog_sources_.begin(),
                 assets_catalog_sources_.end());
  // Without a script the signing sources must not become inputs of the target.
  if (!code_signing_script_.is_null()) {
    sources.insert(sources.end(), code_signing_sources_.begin(),
                   code_signing_sources_.end());
  }
}

bool BundleData::GetOutputsAsSourceFiles(const Settings* settings,
                                         const Target* owning_target,
                                         SourceFiles* outputs, Err* err) const {
  for (const BundleFileRule& rule : file_rules_) {
    for (const SourceFile& source : rule.sources()) {
      SourceFile expanded;
      if (!rule.ApplyPatternToSource(settings, owning_target, *this, source,
                                     &expanded, err)) {
        return false;
      }
      outputs->push_back(expanded);
    }
  }

  // However many catalogs there are, they yield a single Assets.car.
  if (!assets_catalog_sources_.empty()) {
    // Without a resources directory the compiled catalog would land at the
    // file-system root; that is the same missing property a file rule
    // reports for "{{bundle_resources_dir}}".
    if (resources_dir_.is_null()) {
      // The error names the first target that contributed a catalog. The fallback covers catalog
      // sources added through the mutable accessor without a matching dependency.
      const Target* catalog_dep = assets_catalog_deps_.empty()
                                      ? owning_target
                                      : assets_catalog_deps_.front();
      *err = MakeMissingBundlePropertyError(
          settings, owning_target, catalog_dep, "bundle_resources_dir");
      return false;
    }
    outputs->push_back(CompiledAssetCatalogPath(resources_dir_.value()));
  }

  if (!partial_info_plist_.is_null()) outputs->push_back(partial_info_plist_);

  if (!code_signing_script_.is_null())
    PatternsToSourceFiles(code_signing_outputs_, outputs);

  // The bundle directory itself comes last, "//out/Debug/App.app/" being listed as
  // "//out/Debug/App.app".
  if (!root_dir_.is_null()) outputs->push_back(DirAsSourceFile(root_dir_));
  return true;
}

bool BundleData::GetOutputFiles(const Settings* settings,
                                const Target* owning_target,
                                OutputFiles* outputs, Err* err) const {
  // Collecting into a local list keeps `outputs` untouched when a later file fails.
  SourceFiles files;
  if (!GetOutputsAsSourceFiles(settings, owning_target, &files, err))
    return false;
  const BuildSettings* build_settings = settings->build_settings();
  for (const SourceFile& file : files) {
    outputs->emplace_back(RebasePathString(file.value(),
                                           build_settings->build_dir(),
                                           build_settings->root_path()));
  }
  return true;
}

bool IsSourceFileFromAssetCatalog(std::string_view source,
                                  SourceFile* asset_catalog) {
  std::string_view dir = DirOf(source);
  std::string_view catalog;
  if ((source.ends_with("/Contents.json") ||
       source.ends_with("\\Contents.json")) &&
      dir.ends_with(".xcassets")) {
    catalog = dir;
  } else {
    // The set must sit directly in the catalog: for "//a/Foo.xcassets/x/I.imageset/i.png" the
    // parent is "//a/Foo.xcassets/x", which does not match. No extension is a suffix of another,
    // so the first hit settles it.
    for (std::string_view extension : kAssetSetExtensions) {
      if (!dir.ends_with(extension)) continue;
      std::string_view parent = DirOf(dir);
      if (parent.ends_with(".xcassets")) catalog = parent;
      break;
    }
  }
  // `asset_catalog` is left unwritten for a plain file.
  if (catalog.empty()) return false;
  *asset_catalog = SourceFile(std::string(catalog));
  return true;
}

SourceFile CompiledAssetCatalogPath(std::string_view dir) {
  return SourceFile(std::string(dir) + "/Assets.car");
}

SourceFile DirAsSourceFile(const SourceDir& dir) {
  const std::string& text = dir.value();
  // Relies on the trailing '/': without one, the last path component would be cut off instead.
  // Text with no '/' at all gives an empty SourceFile.
  size_t last_slash = text.rfind('/');
  if (last_slash == std::string::npos) return SourceFile();
  return SourceFile(text.substr(0, last_slash));
}
