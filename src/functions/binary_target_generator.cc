/*
 * Reads the blocks of compiled targets, such as executables and libraries, into a target,
 * including the crate settings when Rust is involved. The steps run in a fixed order and stop at
 * the first failure, whose error is left in `err_`. Reading the sources also records which kinds
 * of file occur; that set then decides whether languages clash and whether the crate steps run. A
 * variable counts as used once a step looks it up with marking on, so skipping a step also affects
 * what is reported unused. The remaining config values are left to ConfigValuesGenerator at the
 * end.
 */
#include "functions/binary_target_generator.h"

#include <map>
#include <string>
#include <utility>

#include "base/unique_vector.h"
#include "functions/config_values_generator.h"
#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/ninja_text_check.h"
#include "model/settings.h"
#include "model/target_walk.h"
#include "model/value_extractors.h"

namespace {

// Shared by the two crate_type errors, for a missing and for an unknown value.
const char kCrateTypeHelp[] =
    "\"crate_type\" must be one of \"bin\", \"cdylib\", \"dylib\", or "
    "\"proc-macro\", \"rlib\", \"staticlib\".";

// These kinds count as one language and may be mixed. An empty set counts too, so a target without
// sources is treated as C-family.
bool HasCFamilySources(const SourceFileTypeSet& types) {
  return types.empty() || types.Get(SourceFileKind::C) ||
         types.Get(SourceFileKind::Cpp) || types.Get(SourceFileKind::Header) ||
         types.Get(SourceFileKind::ObjC) || types.Get(SourceFileKind::ObjCpp) ||
         types.Get(SourceFileKind::Asm) || types.Get(SourceFileKind::Rc) ||
         types.Get(SourceFileKind::Object) || types.Get(SourceFileKind::Def);
}

}  // namespace

BinaryTargetGenerator::BinaryTargetGenerator(Target* target, Scope* scope,
                                             const FunctionNode* function_call,
                                             OutputType output_type, Err* err)
    : TargetGenerator(target, scope, function_call, err),
      output_type_(output_type) {}

BinaryTargetGenerator::~BinaryTargetGenerator() = default;

void BinaryTargetGenerator::DoRun() {
  target_->set_output_type(output_type_);

  if (!FillOutputName()) return;
  if (!FillOutputPrefixOverride()) return;
  if (!FillOutputDir()) return;
  if (!FillOutputExtension()) return;
  // Has to come before validation and the crate steps, which use the kinds and files stored here.
  if (!FillSources()) return;
  if (!FillPublic()) return;
  if (!FillFriends()) return;
  if (!FillCheckIncludes()) return;
  if (!FillConfigs()) return;
  if (!FillAllowCircularIncludesFrom()) return;
  if (!FillCompleteStaticLib()) return;

  // A crate root alone makes a Rust target, even without Rust sources. It
  // is read (and marked) by the Rust steps below.
  if (scope_->LookupValue("crate_root", false))
    target_->source_types_used().Set(SourceFileKind::Rust);

  // Comes after the crate_root mark, so a crate_root next to a .cc source is caught as two
  // languages.
  if (!ValidateSources()) return;

  // A source set skips the crate steps even with Rust sources, so none of its crate settings are
  // filled in here.
  if (target_->source_types_used().Get(SourceFileKind::Rust) &&
      output_type_ != OutputType::SourceSet) {
    if (!FillCrateName()) return;
    if (!FillCrateType()) return;
    if (!FillCrateRoot()) return;
    if (!FillAliasedDeps()) return;
  }

  ConfigValuesGenerator generator(&target_->config_values(), scope_,
                                  scope_->GetSourceDir(), err_);
  generator.Run();
}

// Adds a check to the base class's reading: each file must have a recognised kind, and that kind
// is recorded for ValidateSources() and the Rust steps.
bool BinaryTargetGenerator::FillSources() {
  if (!TargetGenerator::FillSources()) return false;

  const Target::FileList& sources = target_->sources();
  for (size_t i = 0; i < sources.size(); i++) {
    const SourceFile& source = sources[i];
    if (source.kind() == SourceFileKind::Unknown) {
      // The sources were read from this list, one file per entry.
      const Value* value = scope_->LookupValue("sources", false);
      // The value cannot be null, since a non-empty file list came from it. Index i fits both
      // lists, so the error points at the offending entry: when the second file is the bad one, i
      // is 1 and its string is blamed, not the whole list.
      const Value& entry = value->list_value()[i];
      *err_ =
          Err(entry, std::string("Only source, header, and object files belong "
                                 "in the sources of a ") +
                         OutputTypeName(output_type_) + ". " + source.value() +
                         " is not one of the valid types.");
      return false;
    }
    target_->source_types_used().Set(source.kind());
  }
  return true;
}

bool BinaryTargetGenerator::FillOutputName() {
  const Value* value = scope_->LookupValue("output_name", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  target_->set_output_name(value->string_value());
  return true;
}

bool BinaryTargetGenerator::FillOutputPrefixOverride() {
  const Value* value = scope_->LookupValue("output_prefix_override", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kBoolean, err_)) return false;
  target_->set_output_prefix_override(value->boolean_value());
  return true;
}

bool BinaryTargetGenerator::FillOutputDir() {
  const Value* value = scope_->LookupValue("output_dir", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  // An empty output_dir is the same as none: it is not resolved and the target's directory is not
  // set.
  if (value->string_value().empty()) return true;

  const BuildSettings* build_settings = GetBuildSettings();
  SourceDir dir = scope_->GetSourceDir().ResolveDir(
      *value, err_, build_settings->root_path());
  if (err_->has_error()) return false;
  // Resolving comes first because a relative directory, as written, cannot be compared with the
  // build directory.
  if (!CheckInOutputDir(build_settings->build_dir().value(), dir.value(),
                        value->origin(), err_))
    return false;
  target_->set_output_dir(dir);
  return true;
}

bool BinaryTargetGenerator::FillOutputExtension() {
  const Value* value = scope_->LookupValue("output_extension", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  target_->set_output_extension(value->string_value());
  return true;
}

bool BinaryTargetGenerator::FillPublic() {
  const Value* value = scope_->LookupValue("public", true);
  if (!value) return true;

  // Cleared before the list is read: having `public` at all, even as an empty list, ends the
  // treatment of all headers as public.
  target_->set_all_headers_public(false);
  Target::FileList dest;
  if (!ExtractListOfRelativeFiles(GetBuildSettings(), *value,
                                  scope_->GetSourceDir(), &dest, err_))
    return false;
  target_->public_headers() = std::move(dest);
  return true;
}

bool BinaryTargetGenerator::FillFriends() {
  const Value* value = scope_->LookupValue("friend", true);
  if (!value) return true;
  return ExtractListOfLabelPatterns(GetBuildSettings(), *value,
                                    scope_->GetSourceDir(), &target_->friends(),
                                    err_);
}

bool BinaryTargetGenerator::FillCheckIncludes() {
  const Value* value = scope_->LookupValue("check_includes", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kBoolean, err_)) return false;
  target_->set_check_includes(value->boolean_value());
  return true;
}

bool BinaryTargetGenerator::FillConfigs() {
  const Value* value = scope_->LookupValue("configs", true);
  if (!value) return true;
  return ExtractListOfUniqueConfigLabels(
      GetBuildSettings(), *value, scope_->GetSourceDir(),
      scope_->settings()->toolchain_label(), &target_->configs(), err_);
}

// Works in three passes: collect the labels, check that each is a dep, then store them. The target
// must already hold its deps, as none of the steps in DoRun() reads them.
bool BinaryTargetGenerator::FillAllowCircularIncludesFrom() {
  const Value* value =
      scope_->LookupValue("allow_circular_includes_from", true);
  if (!value) return true;

  UniqueVector<Label> circular;
  if (!ExtractListOfUniqueLabels(
          GetBuildSettings(), *value, scope_->GetSourceDir(),
          scope_->settings()->toolchain_label(), &circular, err_))
    return false;

  // Only direct compile dependencies can include each other; data deps
  // are not compiled against.
  auto in_deps = [this](const Label& label) {
    return AnyDep(
        target_, DepKinds::kLinked,
        [&label](const LabelTargetPair& dep) { return dep.label == label; });
  };
  // Checked in full before storing any. With deps [ ":a" ] and the variable set to [ ":a", ":b" ],
  // :a passes, :b fails, and neither is stored.
  for (const Label& label : circular) {
    if (!in_deps(label)) {
      *err_ = Err(*value, "Label not in deps.",
                  "The label \"" + label.GetUserVisibleName(false) +
                      "\"\nwas not in the deps of this target. "
                      "allow_circular_includes_from only allows\ntargets "
                      "present in the deps.");
      return false;
    }
  }
  for (const Label& label : circular)
    target_->allow_circular_includes_from().insert(label);
  return true;
}

bool BinaryTargetGenerator::FillCompleteStaticLib() {
  // Only a static library can be complete; elsewhere the variable stays
  // unread and so is reported unused.
  if (output_type_ != OutputType::StaticLibrary) return true;
  const Value* value = scope_->LookupValue("complete_static_lib", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kBoolean, err_)) return false;
  target_->set_complete_static_lib(value->boolean_value());
  return true;
}

// Counts language families and not file kinds. A .cc with a .mm gives 1 and passes; a .cc with a
// .rs gives 2 and fails. No sources at all gives 1 through the C family; if crate_root has marked
// Rust, the set is no longer empty and the count is again 1.
bool BinaryTargetGenerator::ValidateSources() {
  const SourceFileTypeSet& types = target_->source_types_used();
  int languages = 0;
  if (HasCFamilySources(types)) languages++;
  if (types.Get(SourceFileKind::Rust)) languages++;
  if (types.Get(SourceFileKind::Go)) languages++;
  if (languages > 1) {
    *err_ =
        Err(function_call_, "More than one language used in target sources.",
            "Mixed sources are not allowed, unless they are "
            "compilation-compatible (e.g. Objective C and C++).");
    return false;
  }
  return true;
}

bool BinaryTargetGenerator::FillCrateName() {
  const Value* value = scope_->LookupValue("crate_name", true);
  if (!value) {
    // The default is the name part of the label, so //a:foo gives the crate name foo.
    target_->rust_values().crate_name = target_->label().name();
    return true;
  }
  if (!value->CheckType(ValueType::kString, err_)) return false;
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;
  target_->rust_values().crate_name = value->string_value();
  return true;
}

bool BinaryTargetGenerator::FillCrateType() {
  const Value* value = scope_->LookupValue("crate_type", true);
  if (!value) {
    // A Rust dynamic library has no sensible default crate type.
    if (output_type_ == OutputType::SharedLibrary ||
        output_type_ == OutputType::LoadableModule) {
      *err_ = Err(function_call_,
                  "Must set \"crate_type\" on a Rust \"shared_library\".",
                  kCrateTypeHelp);
      return false;
    }
    // For the other output types a missing crate_type is no error; the value already in
    // `rust_values()` stands.
    return true;
  }
  if (!value->CheckType(ValueType::kString, err_)) return false;

  static const std::map<std::string, RustCrateType> kCrateTypes = {
      {"bin", RustCrateType::Bin},     {"cdylib", RustCrateType::Cdylib},
      {"dylib", RustCrateType::Dylib}, {"proc-macro", RustCrateType::ProcMacro},
      {"rlib", RustCrateType::Rlib},   {"staticlib", RustCrateType::Staticlib},
  };
  // An exact match, so "Bin" or "proc_macro" is refused.
  auto found = kCrateTypes.find(value->string_value());
  if (found == kCrateTypes.end()) {
    *err_ = Err(*value,
                "Inadmissible crate type \"" + value->string_value() + "\".",
                kCrateTypeHelp);
    return false;
  }
  target_->rust_values().crate_type = found->second;
  return true;
}

// Tries in turn an explicit crate_root, a lone source whatever its name, and a source with the
// conventional file name. An executable with a.rs and main.rs gets main.rs; a static library with
// the same two files fails, since it wants lib.rs.
bool BinaryTargetGenerator::FillCrateRoot() {
  const Value* value = scope_->LookupValue("crate_root", true);
  if (value) {
    if (!value->CheckType(ValueType::kString, err_)) return false;
    if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;
    SourceFile root = scope_->GetSourceDir().ResolveFile(
        *value, err_, GetBuildSettings()->root_path());
    if (err_->has_error()) return false;
    target_->rust_values().crate_root = root;
    return true;
  }

  const Target::FileList& sources = target_->sources();
  // Without a crate_root, Rust was recognised from a source, so the list has at least one file.
  // ValidateSources() has ruled out a mix with C-family or Go files, so a lone file here is a Rust
  // file.
  if (sources.size() == 1) {
    target_->rust_values().crate_root = sources[0];
    return true;
  }

  const char* wanted =
      output_type_ == OutputType::Executable ? "main.rs" : "lib.rs";
  // Compares the file name without its directory, so sub/lib.rs qualifies; of several matches the
  // first in the list wins.
  for (const SourceFile& source : sources) {
    if (source.FileName() == wanted) {
      target_->rust_values().crate_root = source;
      return true;
    }
  }
  *err_ = Err(function_call_, std::string("Missing \"crate_root\" and missing "
                                          "\"") +
                                  wanted + "\" in sources.");
  return false;
}

// Turns the scope around: an entry `foo = ":bar"` is stored under the label of :bar with the value
// foo.
bool BinaryTargetGenerator::FillAliasedDeps() {
  const Value* value = scope_->LookupValue("aliased_deps", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kScope, err_)) return false;
  // A value with no scope behind it has no names to read, and the loop below would dereference
  // null.
  if (!value->scope_value()) return true;

  std::map<Label, std::string>& aliased = target_->rust_values().aliased_deps;
  // Names come in order, so of two names for one label the first stays.
  for (const auto& [name, entry] : value->scope_value()->GetOwnValues()) {
    Label label =
        Label::Resolve(scope_->GetSourceDir(), GetBuildSettings()->root_path(),
                       scope_->settings()->toolchain_label(), entry, err_);
    if (err_->has_error()) return false;
    aliased.emplace(label, std::string(name));
  }
  return true;
}
