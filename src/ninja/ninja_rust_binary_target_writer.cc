/*
 * Writes the Ninja statement that compiles a whole Rust crate in one step, along with the
 * variables its command uses. Run sorts the dependencies into implicit inputs, which cause a
 * rebuild, and order-only ones, which just have to exist first. It then writes the compile
 * statement and, directly after it, the externs and rustdeps lines, which are indented and so
 * belong to that statement. Nothing else may be written between them. Source sets leave early with
 * a statement of their own.
 */
#include "ninja/ninja_rust_binary_target_writer.h"

#include <map>
#include <ostream>
#include <string>

#include "base/logging.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/compiler_flags.h"
#include "model/config_values.h"
#include "model/escape.h"
#include "model/lib_file.h"
#include "model/rust_values.h"
#include "model/settings.h"
#include "model/substitution_type.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "ninja/ninja_utils.h"

namespace {

bool HasRustSources(const Target* target) {
  return target->source_types_used().Get(SourceFileKind::Rust);
}

bool IsRustCrate(const Target* target) {
  return target->output_type() == OutputType::RustLibrary ||
         target->output_type() == OutputType::RustProcMacro;
}

// The word rustc takes for --crate-type. An auto crate type follows the
// output type; the generator refuses auto for the library types rustc has
// two words for, so those give nothing here.
const char* CrateTypeText(const Target* target) {
  // An explicit crate type wins over the output type: a StaticLibrary set to Rlib gives "rlib",
  // and the same target left on Auto gives "staticlib".
  switch (target->rust_values().crate_type) {
    case RustCrateType::Bin:
      return "bin";
    case RustCrateType::Cdylib:
      return "cdylib";
    case RustCrateType::Dylib:
      return "dylib";
    case RustCrateType::ProcMacro:
      return "proc-macro";
    case RustCrateType::Rlib:
      return "rlib";
    case RustCrateType::Staticlib:
      return "staticlib";
    case RustCrateType::Auto:
      break;
  }
  switch (target->output_type()) {
    case OutputType::Executable:
      return "bin";
    case OutputType::StaticLibrary:
      return "staticlib";
    case OutputType::RustLibrary:
      return "rlib";
    case OutputType::RustProcMacro:
      return "proc-macro";
    default:
      return "";
  }
}

// The name rustc's -l takes for a native library file, or empty when the
// file must go to the linker as it is. "-l" only finds lib<name>.<ext>, so
// a stem that is just "lib", or one that keeps a dot once its extension is
// gone (libfoo.so.1), would name a library that does not exist.
std::string_view LinkNameForLibraryFile(std::string_view file) {
  // For obj/libfoo.a the stem is libfoo.a, then libfoo, and the result is foo. For libfoo.so.1
  // only ".1" is cut, foo.so is left after the prefix, and its dot makes the result empty. A name
  // without the prefix, such as foo.a, is empty too. The result is a view into the argument and
  // must not outlive it.
  size_t slash = file.find_last_of("/\\");
  std::string_view stem =
      slash == std::string_view::npos ? file : file.substr(slash + 1);
  size_t dot = stem.rfind('.');
  if (dot != std::string_view::npos) stem = stem.substr(0, dot);
  if (stem.size() <= 3 || !stem.starts_with("lib")) return {};
  stem.remove_prefix(3);
  if (stem.find('.') != std::string_view::npos) return {};
  return stem;
}

}  // namespace

NinjaRustBinaryTargetWriter::NinjaRustBinaryTargetWriter(const Target* target,
                                                         std::ostream& out)
    : NinjaBinaryTargetWriter(target, out) {}

NinjaRustBinaryTargetWriter::~NinjaRustBinaryTargetWriter() = default;

void NinjaRustBinaryTargetWriter::Run() {
  OutputFile config_inputs = WriteConfigInputsStamp();
  std::vector<OutputFile> order_only_deps =
      WriteInputDepsStamp({}, target_->sources().size());

  // Every source of the crate is an input of its one statement, not just
  // the crate root.
  ObjectFiles implicit_deps;
  AddSourceSetInputs(target_, &implicit_deps);

  // This branch comes ahead of the check on tool_ because a source set's statement does not use
  // that tool.
  if (target_->output_type() == OutputType::SourceSet) {
    WriteCommonVariables(target_->toolchain()->required_types());
    WriteSourceSetStatement(implicit_deps.vector());
    return;
  }

  // Resolution refuses a toolchain without the target's final tool.
  CHECK(tool_) << "No Rust tool for "
               << target_->label().GetUserVisibleName(true);
  WriteCompilerVars();

  TargetSet linkable_deps;
  TargetSet non_linkable_deps;
  TargetSet framework_deps;
  SortLinkDependencies(&implicit_deps, &linkable_deps, &non_linkable_deps,
                       &framework_deps);

  // The config inputs are read while the crate compiles, so a change to one
  // must rebuild it: they are implicit inputs, not merely ordered before.
  if (!config_inputs.value().empty()) implicit_deps.PushBack(config_inputs);
  // Frameworks and non-linkable dependencies are added as order-only here: they must be built
  // before the crate, but this entry does not rebuild it when they change.
  for (const Target* dep : framework_deps)
    order_only_deps.push_back(dep->dependency_output_file());
  for (const Target* dep : non_linkable_deps)
    order_only_deps.push_back(dep->dependency_output_file());

  std::vector<OutputFile> nonrustdeps;
  for (const Target* dep : linkable_deps) {
    // Two outputs of a dependency are used: the link output is what the native library flags name,
    // and the dependency output is what Ninja watches for changes. Dependencies with Rust sources
    // get no native flags.
    if (!HasRustSources(dep)) nonrustdeps.push_back(dep->link_output_file());
    implicit_deps.PushBack(dep->dependency_output_file());
  }

  const BuildSettings* build_settings = settings_->build_settings();
  // An extern given as a source file is a path Ninja can track, so a changed prebuilt crate
  // rebuilds this one. An extern given as plain text only reaches the command line, in
  // WriteExterns.
  ForEachConfigValues(target_, [&](const ConfigValues& values) {
    for (const auto& [crate_name, lib] : values.externs()) {
      if (lib.is_source_file()) {
        implicit_deps.PushBack(OutputFile(build_settings->build_dir(),
                                          build_settings->root_path(),
                                          lib.source_file()));
      }
    }
  });

  std::vector<OutputFile> transitive_rustlibs;
  // These libraries serve only as search directories in WriteRustdeps; they are not made inputs
  // here.
  for (const Target* dep : target_->rust_transitive_libraries().GetOrdered()) {
    if (HasRustSources(dep))
      transitive_rustlibs.push_back(dep->dependency_output_file());
  }

  std::vector<OutputFile> outputs;
  for (const SubstitutionPattern& pattern : tool_->outputs().list())
    outputs.push_back(ExpandListForLinkerAsOutputs(target_, tool_, pattern));

  WriteCompileStatement(target_->rust_values().crate_root,
                        implicit_deps.vector(), order_only_deps, tool_->name(),
                        outputs);

  // Both groups are offered, linkable ones first, and WriteExterns drops those that are not Rust
  // crates. Frameworks are left out.
  std::vector<const Target*> extern_deps(linkable_deps.begin(),
                                         linkable_deps.end());
  extern_deps.insert(extern_deps.end(), non_linkable_deps.begin(),
                     non_linkable_deps.end());
  WriteExterns(extern_deps);
  WriteRustdeps(transitive_rustlibs, nonrustdeps);
}

// Needs tool_ to be set, since the output extension and directory are worked out from it. Run
// checks that first.
void NinjaRustBinaryTargetWriter::WriteCompilerVars() {
  const RustValues& rust = target_->rust_values();
  WriteEscapedVariableLine(RustSubstitutionCrateName.ninja_name,
                           rust.crate_name, out_);
  WriteEscapedVariableLine(RustSubstitutionCrateType.ninja_name,
                           CrateTypeText(target_), out_);
  WriteEscapedVariableLine(
      SubstitutionOutputExtension.ninja_name,
      LinkerSubstitutionValue(target_, tool_, &SubstitutionOutputExtension),
      out_);
  WriteEscapedVariableLine(
      SubstitutionOutputDir.ninja_name,
      LinkerSubstitutionValue(target_, tool_, &SubstitutionOutputDir), out_);

  // Flags end up on a command line, so they are escaped for the command as well as for Ninja.
  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  WriteFlagVariable(target_, &RustSubstitutionRustFlags, false, nullptr,
                    &ConfigValues::rustflags, command, path_writer_, out_,
                    true);
  WriteFlagVariable(target_, &RustSubstitutionRustEnv, false, nullptr,
                    &ConfigValues::rustenv, command, path_writer_, out_, true);

  WriteCommonVariables(target_->toolchain()->required_types());
}

void NinjaRustBinaryTargetWriter::WriteExterns(
    const std::vector<const Target*>& deps) {
  // The variable is written even when no crate follows. Each entry brings its own leading space,
  // so an empty list leaves just the "=".
  out_ << "  " << RustSubstitutionExterns.ninja_name << " =";
  const std::map<Label, std::string>& aliases =
      target_->rust_values().aliased_deps;
  for (const Target* dep : deps) {
    if (!IsRustCrate(dep)) continue;
    // Aliases are looked up by the dependency's label and replace the crate name the source code
    // sees. A crate foo aliased to bar gives "--extern bar=" followed by the path of foo's own
    // output.
    auto alias = aliases.find(dep->label());
    out_ << " --extern "
         << (alias != aliases.end() ? alias->second
                                    : dep->rust_values().crate_name)
         << "=";
    path_writer_.WriteEscaped(out_, dep->dependency_output_file().value());
  }

  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  ForEachConfigValues(target_, [&](const ConfigValues& values) {
    for (const auto& [crate_name, lib] : values.externs()) {
      out_ << " --extern " << crate_name << "=";
      // A source file is rewritten by the path writer into a path the command can use; any other
      // text is passed on as given, apart from escaping.
      if (lib.is_source_file())
        path_writer_.WritePath(out_, lib.source_file().value());
      else
        EscapeStringToStream(out_, lib.value(), command);
    }
  });
  out_ << "\n";
}

void NinjaRustBinaryTargetWriter::WriteRustdeps(
    const std::vector<OutputFile>& transitive_rustlibs,
    const std::vector<OutputFile>& nonrustdeps) {
  const SourceDir& build_dir = settings_->build_settings()->build_dir();
  out_ << "  " << RustSubstitutionRustDeps.ninja_name << " =";
  // rustc needs to find crates that are reached only through other crates, and -Ldependency names
  // a directory to search for them. The flag therefore takes the directory of each library, not
  // the file, and a directory is repeated when it holds several.
  for (const OutputFile& rustlib : transitive_rustlibs) {
    out_ << " -Ldependency=";
    path_writer_.WriteDir(out_, rustlib.AsSourceFile(build_dir).Directory());
  }

  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  // Each native library gets its directory and then its name. With obj/foo/libfoo.a the name is
  // passed as -lfoo, while obj/foo/libfoo.so.1 has no usable name and goes to the linker by its
  // full path through -Clink-arg.
  for (const OutputFile& nonrustdep : nonrustdeps) {
    out_ << " -Lnative=";
    path_writer_.WriteDir(out_, nonrustdep.AsSourceFile(build_dir).Directory());
    std::string_view link_name = LinkNameForLibraryFile(nonrustdep.value());
    if (!link_name.empty()) {
      out_ << " -l";
      EscapeStringToStream(out_, link_name, command);
    } else {
      out_ << " -Clink-arg=";
      path_writer_.WriteEscaped(out_, nonrustdep.value());
    }
  }

  // The linker flags and libraries continue the same rustdeps value, so the newline that ends it
  // must come after them.
  WriteLdflagsValue(out_, tool_, nullptr);
  WriteLibsValue(out_, tool_);
  out_ << "\n";
}
