/*
 * Works out where one file of a bundle_data target lands in a bundle by expanding the target's
 * output pattern piece by piece. Bundle directories come from the create_bundle's BundleData,
 * while source-based pieces are computed for the bundle_data target. The error for an undefined
 * directory is built by a separate function, which BundleData also calls for asset catalogs so
 * that both report it alike.
 */
#include "model/bundle_file_rule.h"

#include <string>
#include <utility>

#include "model/bundle_data.h"
#include "model/settings.h"
#include "model/substitution_type.h"
#include "model/substitution_writer.h"
#include "model/target.h"

// Only the pointer to the target is kept, so the target must outlive the rule and its copies.
BundleFileRule::BundleFileRule(const Target* bundle_data_target,
                               std::vector<SourceFile> sources,
                               const SubstitutionPattern& pattern)
    : target_(bundle_data_target),
      sources_(std::move(sources)),
      pattern_(pattern) {}

BundleFileRule::~BundleFileRule() = default;

bool BundleFileRule::ApplyPatternToSource(const Settings* settings,
                                          const Target* target,
                                          const BundleData& bundle_data,
                                          const SourceFile& source,
                                          SourceFile* expanded,
                                          Err* err) const {
  // The bundle directories of the create_bundle, with the property that
  // defines each.
  struct BundleDir {
    const SubstitutionType* type;
    const SourceDir* dir;
    const char* property;
  };
  // Points into `bundle_data` without copying, which is fine for the length of this call.
  const BundleDir bundle_dirs[] = {
      {&SubstitutionBundleRootDir, &bundle_data.root_dir(), "bundle_root_dir"},
      {&SubstitutionBundleContentsDir, &bundle_data.contents_dir(),
       "bundle_contents_dir"},
      {&SubstitutionBundleResourcesDir, &bundle_data.resources_dir(),
       "bundle_resources_dir"},
      {&SubstitutionBundleExecutableDir, &bundle_data.executable_dir(),
       "bundle_executable_dir"},
  };

  std::string text;
  for (const SubstitutionRange& range : pattern_.ranges()) {
    if (range.type == &SubstitutionLiteral) {
      text += range.literal;
      continue;
    }
    const BundleDir* bundle_dir = nullptr;
    for (const BundleDir& candidate : bundle_dirs) {
      // Substitution types are told apart by address, so each must be the one shared object and
      // not a copy.
      if (candidate.type == range.type) bundle_dir = &candidate;
    }
    if (bundle_dir) {
      // An undefined directory has to stop the expansion; adding nothing for it would turn
      // "{{bundle_resources_dir}}/a.txt" into "/a.txt".
      if (bundle_dir->dir->is_null()) {
        *err = MakeMissingBundlePropertyError(settings, target, target_,
                                              bundle_dir->property);
        return false;
      }
      text += bundle_dir->dir->value();
      continue;
    }
    // The source belongs to the bundle_data target, so its settings apply here and not those of
    // the create_bundle.
    text +=
        SourceSubstitutionValue(target_, target_->settings(), source,
                                range.type, OutputStyle::Absolute, SourceDir());
  }
  // Normalising joins the '/' that ends a directory with one the pattern
  // puts after it.
  *expanded = SourceFile(std::move(text));
  // `expanded` is written only on this path; a failed call leaves it as it was.
  return true;
}

Err MakeMissingBundlePropertyError(const Settings* settings,
                                   const Target* target,
                                   const Target* rule_target,
                                   std::string_view property_name) {
  std::string name(property_name);
  // The toolchain is spelled out only when it differs from the default: "//foo:data" against
  // "//foo:data(//toolchain:second)".
  bool show_toolchain = rule_target->label().GetToolchainLabel() !=
                        settings->default_toolchain_label();
  // The location is that of the create_bundle, where the property has to be added; the help text
  // names the target whose files need it.
  return Err(target->defined_from(), "Property " + name + " is required.",
             "In order to expand {{" + name + "}} in " +
                 rule_target->label().GetUserVisibleName(show_toolchain) +
                 ", the property needs to be defined in the create_bundle "
                 "target.");
}
