#ifndef MODEL_BUNDLE_DATA_H_
#define MODEL_BUNDLE_DATA_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_vector.h"
#include "lang/output_file.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/bundle_file_rule.h"
#include "model/label_pattern.h"
#include "model/substitution_list.h"

class Err;
class Settings;
class Target;

// A target's bundle record. For a bundle_data target it is unused; for a
// create_bundle target it holds the bundle's layout and code-signing
// settings (filled by its target generator), the bundle_data targets it
// depends on (collected by target resolution), and, once the bundle step has
// run, the copy rules of their plain files and the asset catalogs to
// compile. Read-only after resolution.
class BundleData {
 public:
  using UniqueTargets = UniqueVector<const Target*>;
  using SourceFiles = std::vector<SourceFile>;
  using OutputFiles = std::vector<OutputFile>;
  using FileRules = std::vector<BundleFileRule>;

  BundleData();
  ~BundleData();

  BundleData(const BundleData&) = delete;
  BundleData& operator=(const BundleData&) = delete;

  // The bundle step of a create_bundle `owning_target`, run by its
  // resolution once the bundle dependencies are known: sorts their files
  // into file rules and asset catalogs and adds them to the target's
  // sources. Does nothing for any other output type.
  void OnTargetResolved(Target* owning_target);

  // Appends the files the bundle step produces, source-absolute. False with
  // `err` set when a file rule or the asset catalogs need a bundle directory
  // the target does not define; what was appended before stays.
  bool GetOutputsAsSourceFiles(const Settings* settings,
                               const Target* owning_target,
                               SourceFiles* outputs, Err* err) const;

  // The same files relative to the build directory; appends nothing on
  // failure.
  bool GetOutputFiles(const Settings* settings, const Target* owning_target,
                      OutputFiles* outputs, Err* err) const;

  // The ".xcassets" directories among the bundle_data files, each once.
  const SourceFiles& assets_catalog_sources() const {
    return assets_catalog_sources_;
  }
  SourceFiles& assets_catalog_sources() { return assets_catalog_sources_; }

  // The bundle_data targets that contributed asset-catalog files.
  const std::vector<const Target*>& assets_catalog_deps() const {
    return assets_catalog_deps_;
  }
  std::vector<const Target*>& assets_catalog_deps() {
    return assets_catalog_deps_;
  }

  // One rule per bundle_data dependency with plain files.
  const FileRules& file_rules() const { return file_rules_; }
  FileRules& file_rules() { return file_rules_; }

  // The bundle_data targets this target depends on.
  const UniqueTargets& bundle_deps() const { return bundle_deps_; }
  UniqueTargets& bundle_deps() { return bundle_deps_; }

  // bundle_data targets matching one of these are not collected.
  const std::vector<LabelPattern>& bundle_deps_filter() const {
    return bundle_deps_filter_;
  }
  std::vector<LabelPattern>& bundle_deps_filter() {
    return bundle_deps_filter_;
  }

  // The bundle directories; each null when not given, else ending in '/'.
  const SourceDir& root_dir() const { return root_dir_; }
  void set_root_dir(const SourceDir& dir) { root_dir_ = dir; }
  const SourceDir& contents_dir() const { return contents_dir_; }
  void set_contents_dir(const SourceDir& dir) { contents_dir_ = dir; }
  const SourceDir& resources_dir() const { return resources_dir_; }
  void set_resources_dir(const SourceDir& dir) { resources_dir_ = dir; }
  const SourceDir& executable_dir() const { return executable_dir_; }
  void set_executable_dir(const SourceDir& dir) { executable_dir_ = dir; }

  const std::map<std::string, std::string>& xcode_extra_attributes() const {
    return xcode_extra_attributes_;
  }
  std::map<std::string, std::string>& xcode_extra_attributes() {
    return xcode_extra_attributes_;
  }

  const std::string& product_type() const { return product_type_; }
  void set_product_type(std::string_view type) { product_type_ = type; }

  const std::string& xcode_test_application_name() const {
    return xcode_test_application_name_;
  }
  void set_xcode_test_application_name(std::string_view name) {
    xcode_test_application_name_ = name;
  }

  // Null when not given.
  const SourceFile& partial_info_plist() const { return partial_info_plist_; }
  void set_partial_info_plist(const SourceFile& file) {
    partial_info_plist_ = file;
  }

  // Null when not given; the other code-signing fields then play no part.
  const SourceFile& code_signing_script() const { return code_signing_script_; }
  void set_code_signing_script(const SourceFile& file) {
    code_signing_script_ = file;
  }

  const SourceFiles& code_signing_sources() const {
    return code_signing_sources_;
  }
  SourceFiles& code_signing_sources() { return code_signing_sources_; }

  // Literal patterns naming files.
  const SubstitutionList& code_signing_outputs() const {
    return code_signing_outputs_;
  }
  SubstitutionList& code_signing_outputs() { return code_signing_outputs_; }

  const SubstitutionList& code_signing_args() const {
    return code_signing_args_;
  }
  SubstitutionList& code_signing_args() { return code_signing_args_; }

 private:
  SourceFiles assets_catalog_sources_;
  std::vector<const Target*> assets_catalog_deps_;
  FileRules file_rules_;
  UniqueTargets bundle_deps_;
  std::vector<LabelPattern> bundle_deps_filter_;
  SourceDir root_dir_;
  SourceDir contents_dir_;
  SourceDir resources_dir_;
  SourceDir executable_dir_;
  std::map<std::string, std::string> xcode_extra_attributes_;
  std::string product_type_;
  std::string xcode_test_application_name_;
  SourceFile partial_info_plist_;
  SourceFile code_signing_script_;
  SourceFiles code_signing_sources_;
  SubstitutionList code_signing_outputs_;
  SubstitutionList code_signing_args_;
};

// Whether `source` is part of an asset catalog (Contents.json directly in a
// ".xcassets" directory, or any file directly in one of its image, icon,
// launch-image, colour or data sets); if so `asset_catalog` receives the
// catalog directory.
bool IsSourceFileFromAssetCatalog(std::string_view source,
                                  SourceFile* asset_catalog);

// The compiled catalog in directory `dir`: `dir` followed by "/Assets.car".
SourceFile CompiledAssetCatalogPath(std::string_view dir);

// The directory itself as a file path, without its trailing '/'.
SourceFile DirAsSourceFile(const SourceDir& dir);

#endif  // MODEL_BUNDLE_DATA_H_
