#include "ninja/ninja_binary_target_writer.h"

#include <ostream>

#include "base/logging.h"
#include "model/build_settings.h"
#include "model/compiler_flags.h"
#include "model/config_values.h"
#include "model/escape.h"
#include "model/framework_name.h"
#include "model/lib_file.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_outputs.h"
#include "model/target_walk.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "ninja/ninja_c_binary_target_writer.h"
#include "ninja/ninja_rust_binary_target_writer.h"
#include "ninja/ninja_utils.h"

namespace {

constexpr char kFrameworkProductType[] = "com.apple.product-type.framework";

bool IsLinkable(const Target* target) {
  switch (target->output_type()) {
    case OutputType::SharedLibrary:
    case OutputType::StaticLibrary:
    case OutputType::RustLibrary:
    case OutputType::RustProcMacro:
      return true;
    default:
      return false;
  }
}

bool IsCompleteStaticLib(const Target* target) {
  return target->output_type() == OutputType::StaticLibrary &&
         target->complete_static_lib();
}

}  // namespace

NinjaBinaryTargetWriter::NinjaBinaryTargetWriter(const Target* target,
                                                 std::ostream& out)
    : NinjaTargetWriter(target, out),
      rule_prefix_(ToolchainRulePrefix(settings_)) {}

NinjaBinaryTargetWriter::~NinjaBinaryTargetWriter() = default;

void NinjaBinaryTargetWriter::Run() {
  const Tool* tool = target_->toolchain()->GetTool(FinalToolName(target_));
  if (target_->source_types_used().Get(SourceFileKind::Rust)) {
    NinjaRustBinaryTargetWriter writer(target_, out_);
    writer.tool_ = tool && tool->AsRust() ? tool : nullptr;
    writer.Run();
    return;
  }

  NinjaCBinaryTargetWriter writer(target_, out_);
  writer.tool_ = tool && tool->AsC() ? tool : nullptr;
  writer.Run();
}

void NinjaBinaryTargetWriter::AddSourceSetInputs(
    const Target* dep, ObjectFiles* object_files) const {
  const BuildSettings* build_settings = settings_->build_settings();
  for (const SourceFile& source : dep->sources()) {
    object_files->PushBack(OutputFile(build_settings->build_dir(),
                                      build_settings->root_path(), source));
  }
}

OutputFile NinjaBinaryTargetWriter::WriteConfigInputsStamp() {
  if (!(config_kinds_ & kInputsBit)) return OutputFile();
  // The same entry is never taken twice, but a path listed twice is.
  UniqueVector<const SourceFile*> inputs;
  ForEachConfigValues(target_, [&inputs](const ConfigValues& values) {
    for (const SourceFile& input : values.inputs()) inputs.PushBack(&input);
  });
  if (inputs.empty()) return OutputFile();

  const BuildSettings* build_settings = settings_->build_settings();
  if (inputs.size() == 1) {
    return OutputFile(build_settings->build_dir(), build_settings->root_path(),
                      *inputs[0]);
  }

  OutputFile stamp(TargetObjDir(target_) + target_->label().name() +
                   ".inputs.stamp");

  out_ << "build ";
  path_writer_.WriteEscaped(out_, stamp.value());
  out_ << ": " << rule_prefix_ << Tool::kToolStamp;
  for (const SourceFile* input : inputs) {
    out_ << " ";
    path_writer_.WritePath(out_, input->value());
  }
  out_ << "\n";
  return stamp;
}

void NinjaBinaryTargetWriter::WriteSourceSetStatement(
    const std::vector<OutputFile>& files) {
  // A source set is not final, so it never takes in extra object files.
  ObjectFiles extra_object_files;
  TargetSet linkable_deps;
  TargetSet non_linkable_deps;
  TargetSet framework_deps;
  SortLinkDependencies(&extra_object_files, &linkable_deps, &non_linkable_deps,
                       &framework_deps);

  // Every inherited library is among these: written straight from the
  // targets rather than copied into a list of files first.
  WriteTargetStampAfterTargets(files, non_linkable_deps);
}

void NinjaBinaryTargetWriter::SortLinkDependencies(
    ObjectFiles* extra_object_files, TargetSet* linkable_deps,
    TargetSet* non_linkable_deps, TargetSet* framework_deps) const {
  std::vector<const Target*> inherited_libs =
      target_->inherited_libraries().GetOrdered();
  // Nearly all of a long list is inherited libraries, which a final target
  // links and any other target only orders after: room for them at once
  // spares growing the class step by step.
  size_t expected = inherited_libs.size() + target_->public_deps().size() +
                    target_->private_deps().size();
  (target_->IsFinal() ? linkable_deps : non_linkable_deps)->reserve(expected);

  SortTraits traits;
  traits.is_final = target_->IsFinal();
  traits.complete_static_lib = IsCompleteStaticLib(target_);
  traits.rust_library = target_->output_type() == OutputType::RustLibrary;
  // A dependency's class depends on nothing but the dependency, and the
  // inherited libraries are distinct among themselves: only the few direct
  // ones can come again, so only those need an index, and the many
  // inherited ones go into their class without one.
  UniqueVector<const Target*, TargetPointerHash> direct;
  ForEachDep(target_, DepKinds::kLinked, [&](const LabelTargetPair& pair) {
    if (!direct.PushBack(pair.ptr)) return;
    SortOneDependency(pair.ptr, traits, extra_object_files, linkable_deps,
                      non_linkable_deps, framework_deps);
  });
  // Each one is a cache miss on a large graph: asked for some ahead.
  constexpr size_t kAhead = 8;
  const size_t count = inherited_libs.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count)
      inherited_libs[i + kAhead]->PrefetchDependencyFields();
    const Target* inherited = inherited_libs[i];
    if (direct.IndexOf(inherited) >= 0) continue;
    SortOneDependency(inherited, traits, extra_object_files, linkable_deps,
                      non_linkable_deps, framework_deps);
  }

  // A data dependency is only ordered after, whatever class it has as a
  // linked one; rare enough to index the ordered ones only for it.
  if (target_->data_deps().empty()) return;
  UniqueVector<const Target*, TargetPointerHash> ordered;
  ordered.Reserve(non_linkable_deps->size());
  for (const Target* dep : *non_linkable_deps) ordered.PushBack(dep);
  ForEachDep(target_, DepKinds::kData, [&](const LabelTargetPair& pair) {
    if (ordered.PushBack(pair.ptr)) non_linkable_deps->push_back(pair.ptr);
  });
}

void NinjaBinaryTargetWriter::SortOneDependency(
    const Target* dep, const SortTraits& traits,
    ObjectFiles* extra_object_files, TargetSet* linkable_deps,
    TargetSet* non_linkable_deps, TargetSet* framework_deps) const {
  OutputType type = dep->output_type();
  if (type == OutputType::SourceSet ||
      (traits.complete_static_lib && type == OutputType::StaticLibrary &&
       !dep->complete_static_lib())) {
    // Its objects go straight into whatever final target takes them.
    if (traits.is_final) AddSourceSetInputs(dep, extra_object_files);
    non_linkable_deps->push_back(dep);
  } else if (traits.rust_library && IsLinkable(dep)) {
    linkable_deps->push_back(dep);
  } else if (traits.complete_static_lib && dep->IsFinal()) {
    non_linkable_deps->push_back(dep);
  } else if (traits.is_final && IsLinkable(dep)) {
    linkable_deps->push_back(dep);
  } else if (type == OutputType::CreateBundle &&
             dep->bundle_data().product_type() == kFrameworkProductType) {
    framework_deps->push_back(dep);
  } else {
    non_linkable_deps->push_back(dep);
  }
}

void NinjaBinaryTargetWriter::WriteCompileStatement(
    const SourceFile& source, const std::vector<OutputFile>& implicit_deps,
    const std::vector<OutputFile>& order_only_deps, const char* tool_name,
    const std::vector<OutputFile>& outputs) {
  out_ << "build";
  WriteFileList(outputs);
  out_ << ": " << rule_prefix_ << tool_name << " ";
  path_writer_.WritePath(out_, source.value());
  WriteDependencyList(" |", implicit_deps);
  WriteDependencyList(" ||", order_only_deps);
  out_ << "\n";
}

void NinjaBinaryTargetWriter::WriteLdflagsValue(std::ostream& out,
                                                const Tool* tool,
                                                const SourceFile* def_file) {
  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  if (tool->AsC() && (config_kinds_ & kLdflagsBit))
    WriteConfigValuesOfKind(target_, &ConfigValues::ldflags, command, out);

  BuildPathWriter command_writer(path_writer_.current_dir(),
                                 settings_->build_settings()->root_path(),
                                 EscapingMode::NinjaCommand);
  for (const SourceDir& dir : target_->all_lib_dirs()) {
    out << " " << tool->lib_dir_switch();
    command_writer.WriteDir(out, dir);
  }
  for (const SourceDir& dir : target_->all_framework_dirs()) {
    out << " " << tool->framework_dir_switch();
    command_writer.WriteDir(out, dir);
  }
  if (def_file) {
    out << " /DEF:";
    path_writer_.WritePath(out, def_file->value());
  }
}

void NinjaBinaryTargetWriter::WriteLibsValue(std::ostream& out,
                                             const Tool* tool) {
  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  for (const LibFile& lib : target_->all_libs()) {
    if (lib.is_source_file()) {
      out << " " << tool->linker_arg();
      path_writer_.WritePath(out, lib.source_file().value());
      continue;
    }
    std::string_view framework = FrameworkNameFromFile(lib.value());
    if (!framework.empty()) {
      out << " " << tool->framework_switch();
      EscapeStringToStream(out, framework, command);
    } else {
      out << " " << tool->lib_switch();
      EscapeStringToStream(out, lib.value(), command);
    }
  }
}
