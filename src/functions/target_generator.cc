/*
 * Turns the variables left in a target block's scope into a Target and hands it to the scope's
 * item collector. GenerateTarget checks the name, builds the label, picks the generator subclass
 * for the type string and calls Run. Run reads the variables common to all types and then lets the
 * subclass's DoRun read the rest. The Fill methods share one pattern: an absent variable is
 * success, and false means err_ was set and the work must stop. A target reaches the collector
 * only if no error was recorded.
 */
#include "functions/target_generator.h"

#include <memory>
#include <utility>

#include "base/logging.h"
#include "functions/action_target_generator.h"
#include "functions/binary_target_generator.h"
#include "functions/bundle_data_target_generator.h"
#include "functions/copy_target_generator.h"
#include "functions/create_bundle_target_generator.h"
#include "functions/generated_file_target_generator.h"
#include "functions/group_target_generator.h"
#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/output_file.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/ninja_text_check.h"
#include "model/settings.h"
#include "model/substitution_list.h"
#include "model/substitution_pattern.h"
#include "model/substitution_type.h"
#include "model/target.h"
#include "model/visibility.h"
#include "run/scheduler.h"

// Stores bare pointers and owns none of them, so the target, scope, call node and error must all
// outlive the generator.
TargetGenerator::TargetGenerator(Target* target, Scope* scope,
                                 const FunctionNode* function_call, Err* err)
    : target_(target),
      scope_(scope),
      function_call_(function_call),
      err_(err) {}

// GenerateTarget destroys subclasses through a TargetGenerator pointer, which in C++ requires this
// destructor to be virtual.
TargetGenerator::~TargetGenerator() = default;

// Stops at the first failure, so err_ keeps the first error. DoRun comes last and can rely on the
// common fields being filled. Nothing is returned: the caller has to look at the error object.
void TargetGenerator::Run() {
  if (!FillDependentConfigs()) return;
  if (!FillData()) return;
  if (!FillDependencies()) return;
  if (!FillMetadata()) return;
  if (!FillTestonly()) return;
  if (!FillAssertNoDeps()) return;
  if (!Visibility::Set(target_, scope_, err_)) return;
  if (!FillWriteRuntimeDeps()) return;
  DoRun();
}

// static
void TargetGenerator::GenerateTarget(Scope* scope,
                                     const FunctionNode* function_call,
                                     const std::vector<Value>& args,
                                     const std::string& output_type, Err* err) {
  // The size is tested first, so args[0] is read only when it exists.
  if (args.size() != 1 || args[0].type() != ValueType::kString) {
    *err = Err(function_call, "Target generator requires one string argument.",
               "Otherwise I'm not sure what to call this target.");
    return;
  }

  // The label's directory and name become paths of the target's outputs.
  if (!CheckNinjaValue(args[0], NinjaTextUse::Path, err) ||
      !CheckNinjaText(scope->GetSourceDir().value(), NinjaTextUse::Path,
                      function_call, err))
    return;

  const Settings* settings = scope->settings();
  // A label names its toolchain as well, so the same target in two toolchains gets two labels. For
  // the name "t" in //foo/ the result is //foo:t(//toolchain:default) under the toolchain
  // //toolchain:default.
  const Label& toolchain = settings->toolchain_label();
  Label label(scope->GetSourceDir(), args[0].string_value(), toolchain.dir(),
              toolchain.name());

  // The scheduler pointer may be null, in which case logging is skipped.
  if (g_scheduler && g_scheduler->verbose_logging())
    g_scheduler->Log("Defining target", label.GetUserVisibleName(true));

  // Owned locally until the very end, so every early return below discards the unfinished target.
  auto target = std::make_unique<Target>(settings, label,
                                         scope->build_dependency_files());
  target->set_defined_from(function_call);

  // The generator works through this bare pointer while `target` keeps ownership. Being declared
  // later, the generator is also destroyed before `target`.
  Target* t = target.get();
  std::unique_ptr<TargetGenerator> generator;
  // The type names are matched exactly. A new built-in type needs a branch here, or it falls
  // through to the error at the end of the chain.
  if (output_type == "bundle_data") {
    generator = std::make_unique<BundleDataTargetGenerator>(t, scope,
                                                            function_call, err);
  } else if (output_type == "create_bundle") {
    generator = std::make_unique<CreateBundleTargetGenerator>(
        t, scope, function_call, err);
  } else if (output_type == "copy") {
    generator =
        std::make_unique<CopyTargetGenerator>(t, scope, function_call, err);
  } else if (output_type == "action") {
    generator = std::make_unique<ActionTargetGenerator>(
        t, scope, function_call, OutputType::Action, err);
  } else if (output_type == "action_foreach") {
    generator = std::make_unique<ActionTargetGenerator>(
        t, scope, function_call, OutputType::ActionForeach, err);
  } else if (output_type == "executable") {
    // The binary types share one class and differ only in the OutputType, which must match the
    // string tested in its branch.
    generator = std::make_unique<BinaryTargetGenerator>(
        t, scope, function_call, OutputType::Executable, err);
  } else if (output_type == "group") {
    generator =
        std::make_unique<GroupTargetGenerator>(t, scope, function_call, err);
  } else if (output_type == "loadable_module") {
    generator = std::make_unique<BinaryTargetGenerator>(
        t, scope, function_call, OutputType::LoadableModule, err);
  } else if (output_type == "shared_library") {
    generator = std::make_unique<BinaryTargetGenerator>(
        t, scope, function_call, OutputType::SharedLibrary, err);
  } else if (output_type == "source_set") {
    generator = std::make_unique<BinaryTargetGenerator>(
        t, scope, function_call, OutputType::SourceSet, err);
  } else if (output_type == "static_library") {
    generator = std::make_unique<BinaryTargetGenerator>(
        t, scope, function_call, OutputType::StaticLibrary, err);
  } else if (output_type == "generated_file") {
    generator = std::make_unique<GeneratedFileTargetGenerator>(
        t, scope, function_call, OutputType::GeneratedFile, err);
  } else if (output_type == "rust_library") {
    generator = std::make_unique<BinaryTargetGenerator>(
        t, scope, function_call, OutputType::RustLibrary, err);
  } else if (output_type == "rust_proc_macro") {
    generator = std::make_unique<BinaryTargetGenerator>(
        t, scope, function_call, OutputType::RustProcMacro, err);
  } else {
    *err = Err(function_call, "Not a known target type",
               "I am very confused by the target type \"" + output_type + "\"");
    return;
  }

  generator->Run();
  // Run() reports failure only through `err`. Without this check a partly filled target would be
  // collected.
  if (err->has_error()) return;

  // Looked up only after Run, so a mistake in the block's variables is reported ahead of a context
  // that can't hold targets.
  ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function_call, "Can't define a target in this context.");
    return;
  }
  // Ownership passes to the collector here, and `target` is null afterwards. Items are stored in
  // the order their declarations finish.
  collector->push_back(std::move(target));
}

// The `true` passed to LookupValue marks the variable as used. Without it the unused-value check
// would report a `sources` that was in fact read.
bool TargetGenerator::FillSources() {
  const Value* value = scope_->LookupValue("sources", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  // Filled on the side and moved in at the end, so a failed extraction leaves the target's sources
  // as they were.
  Target::FileList dest;
  if (!ExtractListOfRelativeFiles(GetBuildSettings(), *value,
                                  scope_->GetSourceDir(), &dest, err_))
    return false;
  target_->sources() = std::move(dest);
  return true;
}

// Parses `outputs` into patterns and checks that each one begins in the build directory.
// Subclasses pass `allow_substitutions` according to whether their outputs may depend on a source
// file.
bool TargetGenerator::FillOutputs(bool allow_substitutions) {
  const Value* value = scope_->LookupValue("outputs", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  SubstitutionList& outputs = target_->action_values().outputs;
  if (!outputs.Parse(*value, err_)) return false;

  if (!allow_substitutions) {
    // required_types() lists the placeholders used in the outputs, so a purely literal list such
    // as [ "//out/Debug/a" ] leaves it empty and passes.
    if (!outputs.required_types().empty()) {
      *err_ = Err(*value, "Source expansions not allowed here.",
                  "The outputs of this target used source {{expansions}} but "
                  "this target type\ndoesn't support them. Just express the "
                  "outputs literally.");
      return false;
    }
  } else {
    // Even where placeholders are allowed, only those valid for a source file are accepted,
    // {{source_name_part}} for instance.
    if (!EnsureValidSubstitutions(outputs.required_types(),
                                  &IsValidSourceSubstitution, value->origin(),
                                  err_))
      return false;
  }

  // Parsing succeeded, so the value is a list with one pattern per entry.
  CHECK(outputs.list().size() == value->list_value().size());
  for (size_t i = 0; i < outputs.list().size(); i++) {
    // Pattern i and list entry i belong together, so the error can point at the exact string the
    // user wrote.
    if (!CheckPatternInOutputDir(outputs.list()[i], value->list_value()[i]))
      return false;
  }
  return true;
}

// Judges a pattern by its first range alone. "//out/Debug/{{source_name_part}}" starts with the
// literal "//out/Debug/", which is compared with the build directory; "{{source_name_part}}.txt"
// starts with a placeholder that names no directory and is refused.
bool TargetGenerator::CheckPatternInOutputDir(
    const SubstitutionPattern& pattern, const Value& original_value) const {
  // Must come before ranges()[0], which would be out of bounds for a pattern without ranges.
  if (pattern.ranges().empty()) {
    *err_ = Err(original_value, "This has an empty value in it.");
    return false;
  }

  const SubstitutionRange& first = pattern.ranges()[0];
  // Substitution types are compared by address, so each type has to exist as a single shared
  // object.
  if (first.type == &SubstitutionLiteral) {
    return CheckInOutputDir(GetBuildSettings()->build_dir().value(),
                            first.literal, original_value.origin(), err_);
  }

  // These placeholders expand to directories in the build directory.
  if (first.type == &SubstitutionSourceGenDir ||
      first.type == &SubstitutionSourceOutDir ||
      first.type == &SubstitutionRootGenDir ||
      first.type == &SubstitutionRootOutDir ||
      first.type == &SubstitutionTargetGenDir ||
      first.type == &SubstitutionTargetOutDir)
    return true;

  *err_ = Err(original_value, "File is not inside output directory.",
              "The given file should be in the output directory. Normally you\n"
              "would specify\n\"$target_out_dir/foo\" or "
              "\"{{source_gen_dir}}/foo\".");
  return false;
}

const BuildSettings* TargetGenerator::GetBuildSettings() const {
  return scope_->settings()->build_settings();
}

// Both lists are optional and independent, so an absent first one must not return early as in the
// other Fill methods; `public_configs` still has to be read.
bool TargetGenerator::FillDependentConfigs() {
  const SourceDir& current_dir = scope_->GetSourceDir();
  const Label& toolchain = scope_->settings()->toolchain_label();

  const Value* value = scope_->LookupValue("all_dependent_configs", true);
  if (value && !ExtractListOfUniqueConfigLabels(
                   GetBuildSettings(), *value, current_dir, toolchain,
                   &target_->all_dependent_configs(), err_))
    return false;

  value = scope_->LookupValue("public_configs", true);
  if (value && !ExtractListOfUniqueConfigLabels(
                   GetBuildSettings(), *value, current_dir, toolchain,
                   &target_->public_configs(), err_))
    return false;
  return true;
}

bool TargetGenerator::FillData() {
  const Value* value = scope_->LookupValue("data", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kList, err_)) return false;

  const std::string& current_dir = scope_->GetSourceDir().value();
  const std::string& root = GetBuildSettings()->root_path();
  std::vector<std::string>& data = target_->data();
  for (const Value& entry : value->list_value()) {
    if (!entry.CheckType(ValueType::kString, err_)) return false;
    const std::string& text = entry.string_value();
    // A trailing slash marks a directory: "icons/" is checked and resolved as a directory, "a.txt"
    // as a file. The empty test comes first because back() on an empty string is undefined.
    bool as_dir = !text.empty() && text.back() == '/';
    if (!CheckPathInput(!as_dir, entry, text, err_)) return false;
    data.push_back(ResolveAgainstDir(text, current_dir, !as_dir, root));
  }
  return true;
}

// Each list is kept apart on the target, since private, public and data dependencies are stored
// separately.
bool TargetGenerator::FillDependencies() {
  if (!FillGenericDeps("deps", &target_->private_deps())) return false;
  if (!FillGenericDeps("public_deps", &target_->public_deps())) return false;
  if (!FillGenericDeps("data_deps", &target_->data_deps())) return false;

  // "datadeps" is the older spelling, read only when the new one is absent
  // so that setting both reports the old one unused.
  if (!scope_->LookupValue("data_deps", false)) {
    if (!FillGenericDeps("datadeps", &target_->data_deps())) return false;
  }
  return true;
}

// Labels are resolved against the current directory and toolchain, so ":x" in //foo/ becomes
// //foo:x in the toolchain of this scope.
bool TargetGenerator::FillGenericDeps(const char* name,
                                      LabelTargetVector* dest) {
  const Value* value = scope_->LookupValue(name, true);
  if (!value) return true;
  return ExtractListOfLabels(GetBuildSettings(), *value, scope_->GetSourceDir(),
                             scope_->settings()->toolchain_label(), dest, err_);
}

bool TargetGenerator::FillMetadata() {
  // Only the target's own block: metadata of an enclosing scope belongs to
  // no target.
  Scope::Record* record = scope_->FindOwnValue("metadata");
  if (!record) return true;
  // The value was fetched as a record and not through LookupValue(name, true), so its use is
  // marked here explicitly.
  scope_->MarkUsed("metadata");

  // A reference, because the entries are moved out of the original value below.
  Value& value = record->value;
  if (!value.CheckType(ValueType::kScope, err_)) return false;

  Metadata& metadata = target_->metadata();
  if (Scope* metadata_scope = value.scope_value()) {
    // Moving avoids copying the lists but empties the entries in the block's scope, so nothing may
    // read `metadata` from that scope afterwards.
    for (auto& [name, entry] : metadata_scope->GetOwnValues())
      metadata.contents()[name] = std::move(entry);
    // The exception list is empty, so each inner variable counts as used and none is reported as
    // having no effect.
    metadata_scope->MarkValuesUsedExcept({});
  }
  // Each entry must be a list: metadata = { a = 1 } fails here with the error on the entry. The
  // check reads the moved copies, as the originals no longer hold their values.
  for (const auto& [name, entry] : metadata.contents()) {
    if (!entry.CheckType(ValueType::kList, err_)) return false;
  }

  metadata.set_source_dir(scope_->GetSourceDir());
  metadata.set_origin(value.origin());
  return true;
}

bool TargetGenerator::FillTestonly() {
  const Value* value = scope_->LookupValue("testonly", true);
  if (!value) return true;
  // Only a real boolean is accepted; an integer 1 or the string "true" is a type error. When the
  // variable is absent, the target keeps its initial setting.
  if (!value->CheckType(ValueType::kBoolean, err_)) return false;
  target_->set_testonly(value->boolean_value());
  return true;
}

// The entries are label patterns, not plain labels, hence a different extractor from the one used
// for dependencies.
bool TargetGenerator::FillAssertNoDeps() {
  const Value* value = scope_->LookupValue("assert_no_deps", true);
  if (!value) return true;
  return ExtractListOfLabelPatterns(GetBuildSettings(), *value,
                                    scope_->GetSourceDir(),
                                    &target_->assert_no_deps(), err_);
}

bool TargetGenerator::FillWriteRuntimeDeps() {
  const Value* value = scope_->LookupValue("write_runtime_deps", true);
  if (!value) return true;

  const BuildSettings* build_settings = GetBuildSettings();
  // A failed resolution shows only in err_, not in the returned file, so err_ must be tested
  // before `file` is used. This relies on err_ being clear on entry, which Run ensures by stopping
  // at the first failure.
  SourceFile file = scope_->GetSourceDir().ResolveFile(
      *value, err_, build_settings->root_path());
  if (err_->has_error()) return false;
  // The list is written during the build, so it must lie in the build directory: with //out/Debug/
  // as build directory, //foo/t.txt is refused.
  if (!CheckInOutputDir(build_settings->build_dir().value(), file.value(),
                        value->origin(), err_))
    return false;

  // Stored only after both checks, so a target that has this output set has one inside the build
  // directory.
  target_->set_write_runtime_deps_output(OutputFile(
      build_settings->build_dir(), build_settings->root_path(), file));
  return true;
}
