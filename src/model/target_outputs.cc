#include "model/target_outputs.h"

#include <string>
#include <utility>
#include <vector>

#include "base/logging.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "model/build_settings.h"
#include "model/c_tool.h"
#include "model/settings.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/tool.h"
#include "model/toolchain.h"

namespace {

// The final tool of a target without Rust sources.
const char* FinalToolForOutputType(OutputType type) {
  switch (type) {
    case OutputType::Group:
    case OutputType::SourceSet:
    case OutputType::Copy:
    case OutputType::Action:
    case OutputType::ActionForeach:
    case OutputType::BundleData:
    case OutputType::CreateBundle:
    case OutputType::GeneratedFile:
      return Tool::kToolStamp;
    case OutputType::Executable:
      return Tool::kToolLink;
    case OutputType::SharedLibrary:
      return Tool::kToolSolink;
    case OutputType::LoadableModule:
      return Tool::kToolSolinkModule;
    case OutputType::StaticLibrary:
      return Tool::kToolAlink;
    default:
      return Tool::kToolNone;
  }
}

const SubstitutionPattern& FirstOutput(const Tool* tool) {
  CHECK(!tool->outputs().list().empty())
      << "The tool \"" << tool->name() << "\" has no outputs.";
  return tool->outputs().list()[0];
}

constexpr char kBuildIncompleteMessage[] =
    "This target is a binary target which can't be queried for its outputs\n"
    "during the build. It will work for action, action_foreach, "
    "generated_file,\nand copy targets.";

}  // namespace

const char* CompilerToolName(SourceFileKind kind) {
  switch (kind) {
    case SourceFileKind::Reserved:
    case SourceFileKind::Asm:
      return Tool::kToolAsm;
    case SourceFileKind::C:
      return Tool::kToolCc;
    case SourceFileKind::Cpp:
      return Tool::kToolCxx;
    case SourceFileKind::ObjC:
      return Tool::kToolObjC;
    case SourceFileKind::ObjCpp:
      return Tool::kToolObjCxx;
    case SourceFileKind::Rc:
      return Tool::kToolRc;
    case SourceFileKind::Rust:
      return Tool::kToolRustBin;
    default:
      return Tool::kToolNone;
  }
}

std::string TargetObjDir(const Target* target) {
  return BuildSubdirForDir(BuildAreaContextFor(target->settings()),
                           target->label().dir(), BuildAreaKind::Obj);
}

const char* FinalToolName(const Target* target) {
  OutputType type = target->output_type();
  if (target->source_types_used().Get(SourceFileKind::Rust)) {
    switch (target->rust_values().crate_type) {
      case RustCrateType::Auto:
        switch (type) {
          case OutputType::Executable:
            return Tool::kToolRustBin;
          case OutputType::SharedLibrary:
            return Tool::kToolRustDylib;
          case OutputType::StaticLibrary:
            return Tool::kToolRustStaticlib;
          case OutputType::RustLibrary:
            return Tool::kToolRustRlib;
          case OutputType::RustProcMacro:
            return Tool::kToolRustMacro;
          default:
            break;
        }
        break;
      case RustCrateType::Bin:
        return Tool::kToolRustBin;
      case RustCrateType::Cdylib:
        return Tool::kToolRustCdylib;
      case RustCrateType::Dylib:
        return Tool::kToolRustDylib;
      case RustCrateType::ProcMacro:
        return Tool::kToolRustMacro;
      case RustCrateType::Rlib:
        return Tool::kToolRustRlib;
      case RustCrateType::Staticlib:
        return Tool::kToolRustStaticlib;
    }
  }
  return FinalToolForOutputType(type);
}

std::string Target::TargetOutputName() const {
  std::string name = output_name().empty() ? label().name() : output_name();
  if (output_prefix_override() || !toolchain()) return name;
  const Tool* tool = toolchain()->GetTool(FinalToolName(this));
  if (!tool) return name;
  const std::string& prefix = tool->output_prefix();
  if (prefix.empty() || name.starts_with(prefix)) return name;
  return prefix + name;
}

bool Target::ComputeOutputFiles(Err* err) {
  CHECK(toolchain());
  const Tool* tool = toolchain()->GetTool(FinalToolName(this));
  const BuildSettings* build_settings = settings()->build_settings();
  bool tool_outputs_counted = false;

  switch (output_type()) {
    case OutputType::Group:
    case OutputType::SourceSet:
    case OutputType::Copy:
    case OutputType::Action:
    case OutputType::ActionForeach:
    case OutputType::BundleData:
    case OutputType::CreateBundle:
    case OutputType::GeneratedFile: {
      dependency_output_file_ =
          OutputFile(TargetObjDir(this) + TargetOutputName() + ".stamp");
      break;
    }
    case OutputType::Executable:
    case OutputType::LoadableModule: {
      CHECK(tool);
      dependency_output_file_ =
          ExpandListForLinkerAsOutputs(this, tool, FirstOutput(tool));
      for (const SubstitutionPattern& pattern :
           tool->runtime_outputs().list()) {
        runtime_outputs_.push_back(
            ExpandListForLinkerAsOutputs(this, tool, pattern));
      }
      if (tool->runtime_outputs().list().empty())
        runtime_outputs_.push_back(dependency_output_file_);
      tool_outputs_counted = true;
      break;
    }
    case OutputType::SharedLibrary:
    case OutputType::RustProcMacro: {
      CHECK(tool);
      if (const CTool* c_tool = tool->AsC()) {
        if (c_tool->link_output().empty() && c_tool->depend_output().empty()) {
          link_output_file_ =
              ExpandListForLinkerAsOutputs(this, tool, FirstOutput(tool));
          dependency_output_file_ = link_output_file_;
        } else {
          if (!c_tool->link_output().empty()) {
            link_output_file_ =
                ExpandListForLinkerAsOutputs(this, tool, c_tool->link_output());
          }
          if (!c_tool->depend_output().empty()) {
            dependency_output_file_ = ExpandListForLinkerAsOutputs(
                this, tool, c_tool->depend_output());
          }
        }
        for (const SubstitutionPattern& pattern :
             tool->runtime_outputs().list()) {
          runtime_outputs_.push_back(
              ExpandListForLinkerAsOutputs(this, tool, pattern));
        }
        if (tool->runtime_outputs().list().empty())
          runtime_outputs_.push_back(link_output_file_);
      } else if (tool->AsRust()) {
        link_output_file_ =
            ExpandListForLinkerAsOutputs(this, tool, FirstOutput(tool));
        dependency_output_file_ = link_output_file_;
      }
      tool_outputs_counted = true;
      break;
    }
    case OutputType::StaticLibrary:
    case OutputType::RustLibrary: {
      CHECK(tool);
      link_output_file_ =
          ExpandListForLinkerAsOutputs(this, tool, FirstOutput(tool));
      dependency_output_file_ = link_output_file_;
      tool_outputs_counted = true;
      break;
    }
    default:
      break;
  }

  if (output_type() == OutputType::CreateBundle) {
    if (!bundle_data().GetOutputFiles(settings(), this, &computed_outputs_,
                                      err)) {
      return false;
    }
  }

  if (tool_outputs_counted) {
    for (const SubstitutionPattern& pattern : tool->outputs().list()) {
      computed_outputs_.push_back(
          ExpandListForLinkerAsOutputs(this, tool, pattern));
    }
    // Dependents name these files in Ninja, which wants 'libfoo.so' rather
    // than './libfoo.so'.
    for (OutputFile& output : computed_outputs_)
      NormalizePathInPlace(&output.value());
  }

  std::vector<SourceFile> declared;
  action_values().GetOutputsAsSourceFiles(this, &declared);
  for (const SourceFile& file : declared) {
    computed_outputs_.push_back(OutputFile(build_settings->build_dir(),
                                           build_settings->root_path(), file));
  }
  return true;
}

bool Target::GetOutputsAsSourceFiles(const LocationRange& location,
                                     bool build_complete,
                                     std::vector<SourceFile>* outputs,
                                     Err* err) const {
  outputs->clear();
  const SourceDir& build_dir = settings()->build_settings()->build_dir();
  OutputType type = output_type();

  if (IsLinkedOutputType(type)) {
    if (!build_complete) {
      *err = Err(location, kBuildIncompleteMessage);
      return false;
    }
    const Tool* tool = toolchain()->GetTool(FinalToolName(this));
    CHECK(tool);
    for (const SubstitutionPattern& pattern : tool->outputs().list()) {
      outputs->push_back(ExpandListForLinkerAsOutputs(this, tool, pattern)
                             .AsSourceFile(build_dir));
    }
    return true;
  }

  switch (type) {
    case OutputType::Copy:
    case OutputType::Action:
    case OutputType::ActionForeach:
    case OutputType::GeneratedFile:
      action_values().GetOutputsAsSourceFiles(this, outputs);
      return true;
    case OutputType::CreateBundle:
      return bundle_data().GetOutputsAsSourceFiles(settings(), this, outputs,
                                                   err);
    default:
      break;
  }

  if (!build_complete) {
    *err = Err(location, kBuildIncompleteMessage);
    return false;
  }
  outputs->push_back(dependency_output_file_.AsSourceFile(build_dir));
  return true;
}

bool Target::GetOutputFilesForSource(const SourceFile& source,
                                     const char** computed_tool_type,
                                     std::vector<OutputFile>* outputs) const {
  outputs->clear();
  *computed_tool_type = Tool::kToolNone;
  const BuildSettings* build_settings = settings()->build_settings();

  if (IsBinary()) {
    SourceFileKind kind = source.kind();
    if (kind == SourceFileKind::Unknown || kind == SourceFileKind::Rust)
      return false;
    if (kind == SourceFileKind::Object) {
      outputs->push_back(OutputFile(build_settings->build_dir(),
                                    build_settings->root_path(), source));
      return true;
    }
    const char* tool_name = CompilerToolName(kind);
    *computed_tool_type = tool_name;
    if (tool_name == Tool::kToolNone) return false;
    const Tool* tool = toolchain() ? toolchain()->GetTool(tool_name) : nullptr;
    if (!tool) return false;
    ExpandListForCompilerAsOutputs(this, source, tool->outputs(), outputs);
    return !outputs->empty();
  }

  if (output_type() == OutputType::Copy ||
      output_type() == OutputType::ActionForeach) {
    ExpandListForSourceAsOutputs(this, settings(), action_values().outputs,
                                 source, outputs);
    return !outputs->empty();
  }

  std::vector<SourceFile> files;
  Err ignored;
  GetOutputsAsSourceFiles(LocationRange(), false, &files, &ignored);
  for (const SourceFile& file : files) {
    outputs->push_back(OutputFile(build_settings->build_dir(),
                                  build_settings->root_path(), file));
  }
  return !outputs->empty();
}

void ActionValues::GetOutputsAsSourceFiles(
    const Target* target, std::vector<SourceFile>* result) const {
  switch (target->output_type()) {
    case OutputType::Copy:
    case OutputType::ActionForeach:
      result->clear();
      for (const SourceFile& source : target->sources()) {
        for (const SubstitutionPattern& pattern : outputs.list()) {
          result->push_back(ExpandPatternForSource(target, target->settings(),
                                                   pattern, source));
        }
      }
      break;
    case OutputType::BundleData:
      break;
    default:
      PatternsToSourceFiles(outputs, result);
      break;
  }
}
