/*
 * Fills a target of type BundleData from its scope and checks that it describes a usable copy
 * step. DoRun reads the sources, then the output patterns, and only then tests that there is a
 * source and exactly one pattern. A pattern may use a limited set of placeholders and has to begin
 * with a bundle directory. The first problem found is stored in *err_ and ends the run.
 */
#include "functions/bundle_data_target_generator.h"

#include <cstddef>
#include <string>

#include "base/logging.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/ninja_text_check.h"
#include "model/substitution_list.h"
#include "model/substitution_pattern.h"
#include "model/substitution_type.h"
#include "model/target.h"

namespace {

// Placeholders a bundle_data output may use: the parts of a source that do
// not name its location, and the bundle's directories.
bool IsValidBundleDataSubstitution(const SubstitutionType* type) {
  // Types are compared by address, so this relies on each placeholder being one shared object.
  // {{source}} and {{target_gen_dir}} are not in the set and are refused.
  return type == &SubstitutionSourceNamePart ||
         type == &SubstitutionSourceFilePart ||
         type == &SubstitutionSourceRootRelativeDir ||
         type == &SubstitutionSourceTargetRelative ||
         type == &SubstitutionBundleRootDir ||
         type == &SubstitutionBundleContentsDir ||
         type == &SubstitutionBundleResourcesDir ||
         type == &SubstitutionBundleExecutableDir;
}

// A subset of the placeholders accepted above: those that may open a pattern.
bool IsBundleDirSubstitution(const SubstitutionType* type) {
  return type == &SubstitutionBundleRootDir ||
         type == &SubstitutionBundleContentsDir ||
         type == &SubstitutionBundleResourcesDir ||
         type == &SubstitutionBundleExecutableDir;
}

}  // namespace

BundleDataTargetGenerator::BundleDataTargetGenerator(
    Target* target, Scope* scope, const FunctionNode* function_call, Err* err)
    : TargetGenerator(target, scope, function_call, err) {}

BundleDataTargetGenerator::~BundleDataTargetGenerator() = default;

void BundleDataTargetGenerator::DoRun() {
  target_->set_output_type(OutputType::BundleData);

  if (!FillSources()) return;
  if (!FillBundleOutputs()) return;

  // Tested after the outputs are read, so a malformed pattern is reported ahead of missing
  // sources, but a wrong number of patterns is not.
  if (target_->sources().empty()) {
    *err_ = Err(function_call_, "Empty sources for bundle_data target.",
                "You have to specify at least one file in the \"sources\".");
    return;
  }
  // Also catches a missing "outputs", which leaves the list empty and passes FillBundleOutputs.
  if (target_->action_values().outputs.list().size() != 1) {
    *err_ = Err(
        function_call_, "Target bundle_data must have exactly one ouput.",
        "You must specify exactly one value in the \"output\" array for the"
        "destination\ninto the generated bundle (see \"qb help "
        "bundle_data\"). If there are multiple\nsources to copy, use source "
        "expansion (see \"qb help source_expansion\").");
    return;
  }
}

bool BundleDataTargetGenerator::FillBundleOutputs() {
  const Value* value = scope_->LookupValue("outputs", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  SubstitutionList& outputs = target_->action_values().outputs;
  if (!outputs.Parse(*value, err_)) return false;

  // These types are gathered over the whole list, so the error points at the list and not at one
  // entry.
  for (const SubstitutionType* type : outputs.required_types()) {
    if (!IsValidBundleDataSubstitution(type)) {
      *err_ = Err(*value, "Invalid substitution type.",
                  "The substitution " + std::string(type->name) +
                      " isn't valid for something\noperating on a bundle_data "
                      "file such as this.");
      return false;
    }
  }

  // Parsing succeeded, so the value is a list with one pattern per entry.
  CHECK(outputs.list().size() == value->list_value().size());
  for (size_t i = 0; i < outputs.list().size(); i++) {
    const SubstitutionPattern& pattern = outputs.list()[i];
    const Value& entry = value->list_value()[i];
    // An empty string parses to a pattern without ranges. This has to come before the look at
    // ranges()[0] below.
    if (pattern.ranges().empty()) {
      *err_ = Err(entry, "This has an empty value in it.");
      return false;
    }
    // Only the first piece decides. "{{bundle_root_dir}}/a" passes; "//out/Debug/a" starts with
    // literal text and "{{source_file_part}}" with a placeholder that is no directory, so both
    // fail.
    if (!IsBundleDirSubstitution(pattern.ranges()[0].type)) {
      *err_ = Err(entry, "File is not inside bundle directory.",
                  "The given file should be in the output directory. Normally "
                  "you\nwould specify {{bundle_resources_dir}} or such "
                  "substitution.");
      return false;
    }
  }
  return true;
}
