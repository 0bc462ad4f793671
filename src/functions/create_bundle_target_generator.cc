/*
 * Reads a create_bundle target from its scope into the target's BundleData. DoRun runs the steps
 * in an order they depend on: the root directory comes before the three directories that must lie
 * inside it, and the signing script before the sources, outputs and arguments that require one. A
 * variable that is not set is accepted and the step succeeds. A step that fails leaves its error
 * in err_ and returns false, which ends the reading.
 */
#include "functions/create_bundle_target_generator.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/logging.h"
#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/bundle_data.h"
#include "model/label_pattern.h"
#include "model/ninja_text_check.h"
#include "model/substitution_list.h"
#include "model/target.h"
#include "model/value_extractors.h"

CreateBundleTargetGenerator::CreateBundleTargetGenerator(
    Target* target, Scope* scope, const FunctionNode* function_call, Err* err)
    : TargetGenerator(target, scope, function_call, err) {}

CreateBundleTargetGenerator::~CreateBundleTargetGenerator() = default;

void CreateBundleTargetGenerator::DoRun() {
  target_->set_output_type(OutputType::CreateBundle);

  BundleData& bundle_data = target_->bundle_data();
  SourceDir dir;
  // There is no bundle root to compare with yet, so a default SourceDir is passed; the root itself
  // only has to lie in the build directory.
  if (!ReadBundleDir(SourceDir(), "bundle_root_dir", &dir)) return;
  bundle_data.set_root_dir(dir);

  // Taken after set_root_dir, because the three directories below are compared with it.
  const SourceDir& root = bundle_data.root_dir();
  // ReadBundleDir leaves `dir` alone when the variable is not set. Without this reset, a target
  // with no bundle_contents_dir would get the root as its contents directory; the resets below
  // prevent the same carry-over.
  dir = SourceDir();
  if (!ReadBundleDir(root, "bundle_contents_dir", &dir)) return;
  bundle_data.set_contents_dir(dir);
  dir = SourceDir();
  if (!ReadBundleDir(root, "bundle_resources_dir", &dir)) return;
  bundle_data.set_resources_dir(dir);
  dir = SourceDir();
  if (!ReadBundleDir(root, "bundle_executable_dir", &dir)) return;
  bundle_data.set_executable_dir(dir);

  if (!FillXcodeExtraAttributes()) return;
  if (!FillProductType()) return;
  if (!FillPartialInfoPlist()) return;
  if (!FillXcodeTestApplicationName()) return;
  // Has to come before the next three steps, which look at the stored script to decide whether
  // their variables are allowed.
  if (!FillCodeSigningScript()) return;
  if (!FillCodeSigningSources()) return;
  if (!FillCodeSigningOutputs()) return;
  if (!FillCodeSigningArgs()) return;
  // The last step, so its result is not needed; a failure is in err_.
  FillBundleDepsFilter();
}

// Reads one directory, which must lie in the build directory and at or below `root`. `dest` is
// written only when the variable is set and has passed the checks.
bool CreateBundleTargetGenerator::ReadBundleDir(const SourceDir& root,
                                                const char* name,
                                                SourceDir* dest) {
  const Value* value = scope_->LookupValue(name, true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  // Both tests below compare texts, so "." and ".." are resolved first:
  // "//out/Debug/App.app/../Other" begins with the root's text but lies
  // outside it.
  const BuildSettings* build_settings = GetBuildSettings();
  std::string text = value->string_value();
  NormalizePathInPlace(&text, build_settings->root_path());
  // The closing slash makes the prefix test work on whole path parts: with the root
  // "//out/Debug/App.app/", the text "//out/Debug/App.app2/" does not match. It also lets a
  // directory equal to the root pass when written without a slash.
  if (text.empty() || text.back() != '/') text.push_back('/');

  if (!CheckInOutputDir(build_settings->build_dir().value(), text,
                        value->origin(), err_))
    return false;

  // With the root "//out/Debug/App.app/", "//out/Debug/App.app/Contents/" passes and
  // "//out/Debug/Other/" is refused, although both are in the build directory.
  if (!std::string_view(text).starts_with(root.value())) {
    *err_ = Err(value->origin(), "Path is not in bundle root dir.",
                "The given file should be in the bundle root directory or "
                "below.\nNormally you would do \"$bundle_root_dir/foo\". I "
                "interpreted this\nas \"" +
                    text + "\".");
    return false;
  }

  *dest = SourceDir(text);
  return true;
}

bool CreateBundleTargetGenerator::FillXcodeExtraAttributes() {
  // Only the target's own block: attributes set in an enclosing scope belong
  // to no bundle.
  Scope::Record* record = scope_->FindOwnValue("xcode_extra_attributes");
  if (!record) return true;
  // FindOwnValue is given no flag for this, unlike LookupValue, so the variable is marked as used
  // in a separate step.
  scope_->MarkUsed("xcode_extra_attributes");

  Value& value = record->value;
  if (!value.CheckType(ValueType::kScope, err_)) return false;

  // Built in a local map, so a bad entry leaves the bundle's attributes unchanged. The map sorts
  // by name, which makes the stored order independent of the order in the build file.
  std::map<std::string, std::string> attributes;
  if (Scope* attributes_scope = value.scope_value()) {
    for (const auto& [name, entry] : attributes_scope->GetOwnValues()) {
      if (!entry.CheckType(ValueType::kString, err_)) return false;
      attributes[std::string(name)] = entry.string_value();
    }
    // The attribute names are free, so with an empty exception list they are all marked as used
    // here; nothing else looks them up by name.
    attributes_scope->MarkValuesUsedExcept({});
  }
  target_->bundle_data().xcode_extra_attributes() = std::move(attributes);
  return true;
}

bool CreateBundleTargetGenerator::FillProductType() {
  const Value* value = scope_->LookupValue("product_type", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  target_->bundle_data().set_product_type(value->string_value());
  return true;
}

bool CreateBundleTargetGenerator::FillPartialInfoPlist() {
  const Value* value = scope_->LookupValue("partial_info_plist", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  const BuildSettings* build_settings = GetBuildSettings();
  // Resolved from the build file's directory first, because the check below needs the full path to
  // compare with the build directory.
  SourceFile file = scope_->GetSourceDir().ResolveFile(
      *value, err_, build_settings->root_path());
  if (err_->has_error()) return false;
  if (!CheckInOutputDir(build_settings->build_dir().value(), file.value(),
                        value->origin(), err_))
    return false;
  target_->bundle_data().set_partial_info_plist(file);
  return true;
}

bool CreateBundleTargetGenerator::FillXcodeTestApplicationName() {
  const Value* value = scope_->LookupValue("xcode_test_application_name", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  target_->bundle_data().set_xcode_test_application_name(value->string_value());
  return true;
}

bool CreateBundleTargetGenerator::FillCodeSigningScript() {
  const Value* value = scope_->LookupValue("code_signing_script", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  // Unlike the partial plist, the script is not required to lie in the build directory, so it can
  // be a source file.
  SourceFile script = scope_->GetSourceDir().ResolveFile(
      *value, err_, GetBuildSettings()->root_path());
  if (err_->has_error()) return false;
  target_->bundle_data().set_code_signing_script(script);
  return true;
}

bool CreateBundleTargetGenerator::FillCodeSigningSources() {
  const Value* value = scope_->LookupValue("code_signing_sources", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  // Relies on FillCodeSigningScript having run. Setting the variable is enough to need a script,
  // so even an empty list is refused without one. The error points at the target's call.
  if (target_->bundle_data().code_signing_script().is_null()) {
    *err_ = Err(function_call_, "No code signing script.",
                "You must define code_signing_script if you use "
                "code_signing_sources.");
    return false;
  }

  // Extracted into a local list, so the bundle's sources change only after the whole list was
  // accepted.
  std::vector<SourceFile> sources;
  if (!ExtractListOfRelativeFiles(GetBuildSettings(), *value,
                                  scope_->GetSourceDir(), &sources, err_))
    return false;
  target_->bundle_data().code_signing_sources() = std::move(sources);
  return true;
}

bool CreateBundleTargetGenerator::FillCodeSigningOutputs() {
  const Value* value = scope_->LookupValue("code_signing_outputs", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  if (target_->bundle_data().code_signing_script().is_null()) {
    *err_ = Err(function_call_, "No code signing script.",
                "You must define code_signing_script if you use "
                "code_signing_outputs.");
    return false;
  }
  // list_value() is used below to find the entry behind a pattern, so the value must be a list.
  if (!value->CheckType(ValueType::kList, err_)) return false;

  SubstitutionList& outputs = target_->bundle_data().code_signing_outputs();
  // Parses straight into the bundle data; after a failure the outputs there are not to be used.
  if (!outputs.Parse(*value, err_)) return false;

  // Reached by code_signing_outputs = [], which parses without error.
  if (outputs.list().empty()) {
    *err_ = Err(function_call_, "Code signing script has no output.",
                "If you have no outputs, the build system can not tell when "
                "your\ncode signing script needs to be run.");
    return false;
  }

  // Parsing succeeded, so the value is a list with one pattern per entry.
  CHECK(outputs.list().size() == value->list_value().size());
  // Patterns and entries are paired by index, so an output outside the build directory is reported
  // at the entry that names it.
  for (size_t i = 0; i < outputs.list().size(); i++) {
    if (!CheckPatternInOutputDir(outputs.list()[i], value->list_value()[i]))
      return false;
  }
  return true;
}

bool CreateBundleTargetGenerator::FillCodeSigningArgs() {
  const Value* value = scope_->LookupValue("code_signing_args", true);
  if (!value) return true;
  // Arguments are words of a command and not files, hence the command check in place of the path
  // check used for sources and outputs.
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;

  if (target_->bundle_data().code_signing_script().is_null()) {
    *err_ = Err(function_call_, "No code signing script.",
                "You must define code_signing_script if you use "
                "code_signing_args.");
    return false;
  }
  if (!value->CheckType(ValueType::kList, err_)) return false;
  // An empty list is accepted here, since a script can run without arguments.
  return target_->bundle_data().code_signing_args().Parse(*value, err_);
}

bool CreateBundleTargetGenerator::FillBundleDepsFilter() {
  const Value* value = scope_->LookupValue("bundle_deps_filter", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kList, err_)) return false;

  const SourceDir& current_dir = scope_->GetSourceDir();
  const std::string& root = GetBuildSettings()->root_path();
  std::vector<LabelPattern>& filter =
      target_->bundle_data().bundle_deps_filter();
  // Patterns are added one at a time, so those before a bad entry are already in the filter when
  // the error returns.
  for (const Value& entry : value->list_value()) {
    // The current directory is passed so that a pattern can be written relative to the build file.
    // Failure is reported through err_, which is tested before the pattern is kept.
    LabelPattern pattern =
        LabelPattern::GetPattern(current_dir, root, entry, err_);
    if (err_->has_error()) return false;
    filter.push_back(std::move(pattern));
  }
  return true;
}
