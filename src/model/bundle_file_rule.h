#ifndef MODEL_BUNDLE_FILE_RULE_H_
#define MODEL_BUNDLE_FILE_RULE_H_

#include <string_view>
#include <vector>

#include "lang/err.h"
#include "lang/source_file.h"
#include "model/substitution_pattern.h"

class BundleData;
class Settings;
class Target;

// How the plain files of one bundle_data target are copied into a bundle:
// the files, in the order of that target's sources, and its one output
// pattern saying where each goes. Copied by value.
class BundleFileRule {
 public:
  // `bundle_data_target` is not owned.
  BundleFileRule(const Target* bundle_data_target,
                 std::vector<SourceFile> sources,
                 const SubstitutionPattern& pattern);
  ~BundleFileRule();

  BundleFileRule(const BundleFileRule&) = default;
  BundleFileRule(BundleFileRule&&) noexcept = default;
  BundleFileRule& operator=(const BundleFileRule&) = default;
  BundleFileRule& operator=(BundleFileRule&&) noexcept = default;

  // Where `source` goes in the bundle of the create_bundle `target` (with
  // its `settings` and `bundle_data`). False with `err` set when the pattern
  // names a bundle directory the create_bundle leaves undefined.
  bool ApplyPatternToSource(const Settings* settings, const Target* target,
                            const BundleData& bundle_data,
                            const SourceFile& source, SourceFile* expanded,
                            Err* err) const;

  // The bundle_data target the files come from.
  const Target* target() const { return target_; }
  const std::vector<SourceFile>& sources() const { return sources_; }
  const SubstitutionPattern& pattern() const { return pattern_; }

 private:
  const Target* target_;
  std::vector<SourceFile> sources_;
  SubstitutionPattern pattern_;
};

// The error for a bundle directory `property_name` ("bundle_resources_dir")
// that files of `rule_target` need but the create_bundle `target` (with its
// `settings`) does not define; placed at the create_bundle's definition.
Err MakeMissingBundlePropertyError(const Settings* settings,
                                   const Target* target,
                                   const Target* rule_target,
                                   std::string_view property_name);

#endif  // MODEL_BUNDLE_FILE_RULE_H_
