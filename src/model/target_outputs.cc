/*
 * Works out which files a target produces: those dependents link against, wait for and load at run
 * time, plus the outputs of single sources. The final tool is picked from the output type and,
 * with Rust sources, the crate type; the toolchain then supplies that tool, and its patterns are
 * expanded into paths. Target::ComputeOutputFiles() stores the results in the target and has to
 * run before a stamp target is asked for its outputs, since that answer is read back from the
 * stored path. Per-source answers come from GetOutputFilesForSource() or, for many sources of one
 * target, from SourceOutputsExpander, which caches partly expanded patterns and must give the same
 * results.
 */
#include "model/target_outputs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/logging.h"
#include "base/publish_once.h"
#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "model/build_settings.h"
#include "model/c_tool.h"
#include "model/escape.h"
#include "model/settings.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/tool.h"
#include "model/toolchain.h"

namespace {

// Types whose output is a stamp file standing for the target.
bool HasStampOutput(OutputType type) {
  switch (type) {
    case OutputType::Group:
    case OutputType::SourceSet:
    case OutputType::Copy:
    case OutputType::Action:
    case OutputType::ActionForeach:
    case OutputType::BundleData:
    case OutputType::CreateBundle:
    case OutputType::GeneratedFile:
      return true;
    // A type that lands here and is not linked either gets no dependency output from
    // Target::ComputeOutputFiles().
    default:
      return false;
  }
}

// The final tool of a target without Rust sources.
const char* FinalToolForOutputType(OutputType type) {
  // Stamp types are settled first, so the switch below deals just with types that have a link or
  // archive step.
  if (HasStampOutput(type)) return Tool::kToolStamp;
  switch (type) {
    case OutputType::Executable:
      return Tool::kToolLink;
    case OutputType::SharedLibrary:
      return Tool::kToolSolink;
    case OutputType::LoadableModule:
      return Tool::kToolSolinkModule;
    case OutputType::StaticLibrary:
      return Tool::kToolAlink;
    // Rust libraries and proc macros end up here when the target has no Rust sources, as no C tool
    // builds them.
    default:
      return Tool::kToolNone;
  }
}

// Dies on a tool without outputs instead of indexing an empty list. The reference points into the
// tool's own list, so it is good for as long as the tool is.
const SubstitutionPattern& FirstOutput(const Tool* tool) {
  CHECK(!tool->outputs().list().empty())
      << "The tool \"" << tool->name() << "\" has no outputs.";
  return tool->outputs().list()[0];
}

// The files a linked target's final tool makes that dependents use.
struct LinkedOutputs {
  // Empty for an executable or loadable module: nothing links against it.
  OutputFile link_output;
  // The file dependents wait for. Same as link_output for libraries, unless a C tool names the two
  // apart.
  OutputFile dependency_output;
  // Filled for executables, loadable modules and shared libraries made by a C tool; left empty for
  // static libraries and for libraries made by a Rust tool.
  std::vector<OutputFile> runtime_outputs;
};

// The tool's runtime outputs, or `fallback` alone when it names none.
std::vector<OutputFile> RuntimeOutputs(const Target* target, const Tool* tool,
                                       const OutputFile& fallback) {
  std::vector<OutputFile> outputs;
  for (const SubstitutionPattern& pattern : tool->runtime_outputs().list())
    outputs.push_back(ExpandListForLinkerAsOutputs(target, tool, pattern));
  if (tool->runtime_outputs().list().empty()) outputs.push_back(fallback);
  return outputs;
}

// A C tool may name the file dependents link against and the one they wait
// for apart (an import library, a table of contents); otherwise its first
// output is both.
void SetSharedLibraryOutputs(const Target* target, const CTool* c_tool,
                             LinkedOutputs* linked) {
  // The first output stands in when both patterns are empty. Once either is set, the two are
  // expanded independently and the first output is not consulted.
  if (c_tool->link_output().empty() && c_tool->depend_output().empty()) {
    linked->link_output =
        ExpandListForLinkerAsOutputs(target, c_tool, FirstOutput(c_tool));
    linked->dependency_output = linked->link_output;
  } else {
    if (!c_tool->link_output().empty()) {
      linked->link_output =
          ExpandListForLinkerAsOutputs(target, c_tool, c_tool->link_output());
    }
    if (!c_tool->depend_output().empty()) {
      linked->dependency_output =
          ExpandListForLinkerAsOutputs(target, c_tool, c_tool->depend_output());
    }
  }
  // Has to come last: link_output is the fallback for a tool without runtime patterns, so it must
  // already be filled in.
  linked->runtime_outputs = RuntimeOutputs(target, c_tool, linked->link_output);
}

// Sorts the final tool's outputs into their roles by output type. The tool must not be null;
// ComputeOutputFiles() checks that before calling.
LinkedOutputs ComputeLinkedOutputs(const Target* target, const Tool* tool) {
  LinkedOutputs linked;
  switch (target->output_type()) {
    case OutputType::Executable:
    case OutputType::LoadableModule:
      // Just the dependency output is set, so link_output stays empty and nothing tries to link
      // against the result.
      linked.dependency_output =
          ExpandListForLinkerAsOutputs(target, tool, FirstOutput(tool));
      linked.runtime_outputs =
          RuntimeOutputs(target, tool, linked.dependency_output);
      break;
    case OutputType::SharedLibrary:
    case OutputType::RustProcMacro:
      if (const CTool* c_tool = tool->AsC()) {
        SetSharedLibraryOutputs(target, c_tool, &linked);
      } else if (tool->AsRust()) {
        linked.link_output =
            ExpandListForLinkerAsOutputs(target, tool, FirstOutput(tool));
        linked.dependency_output = linked.link_output;
      }
      break;
    default:  // A static library or a Rust library.
      linked.link_output =
          ExpandListForLinkerAsOutputs(target, tool, FirstOutput(tool));
      linked.dependency_output = linked.link_output;
      break;
  }
  return linked;
}

// Every output of the final tool.
void AppendToolOutputs(const Target* target, const Tool* tool,
                       std::vector<OutputFile>* outputs) {
  for (const SubstitutionPattern& pattern : tool->outputs().list()) {
    OutputFile output = ExpandListForLinkerAsOutputs(target, tool, pattern);
    // Dependents name these files in Ninja, which wants 'libfoo.so' rather
    // than './libfoo.so'.
    NormalizePathInPlace(&output.value());
    outputs->push_back(std::move(output));
  }
}

// The target's "outputs" patterns, rebased to the build directory.
void AppendDeclaredOutputs(const Target* target,
                           std::vector<OutputFile>* outputs) {
  const BuildSettings* build_settings = target->settings()->build_settings();
  std::vector<SourceFile> declared;
  // For copy and action_foreach targets this yields one file per source and pattern; for bundle
  // data it adds nothing, which is why the list has to start out empty.
  target->action_values().GetOutputsAsSourceFiles(target, &declared);
  for (const SourceFile& file : declared) {
    outputs->push_back(OutputFile(build_settings->build_dir(),
                                  build_settings->root_path(), file));
  }
}

constexpr char kBuildIncompleteMessage[] =
    "This target is a binary target which can't be queried for its outputs\n"
    "during the build. It will work for action, action_foreach, "
    "generated_file,\nand copy targets.";

}  // namespace

// Returns the Tool constants themselves rather than equal text, because CompilerOfSource()
// compares the result with kToolNone by address.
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

// ComputeOutputFiles() appends the stamp's file name straight to this string, so it relies on the
// value ending in a slash.
std::string TargetObjDir(const Target* target) {
  return BuildSubdirForDir(BuildAreaContextFor(target->settings()),
                           target->label().dir(), BuildAreaKind::Obj);
}

// An explicit crate type wins over the output type. A shared library with Rust sources gets
// kToolRustDylib under Auto, but kToolRustCdylib when its crate type is Cdylib.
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
          // Types without a Rust tool of their own, such as a group or a loadable module, leave
          // both switches and take the mapping used for targets without Rust sources.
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

// The output name, or the label's name when none is set, with the final tool's prefix added unless
// it is already there. With prefix "lib", "foo" becomes "libfoo" while "libfoo" stays as it is,
// and so does "library", since the test looks at leading characters alone. Without a toolchain or
// a tool the bare name is returned.
std::string Target::TargetOutputName() const {
  std::string name = output_name().empty() ? label().name() : output_name();
  if (output_prefix_override() || !toolchain()) return name;
  const Tool* tool = toolchain()->GetTool(FinalToolName(this));
  if (!tool) return name;
  const std::string& prefix = tool->output_prefix();
  if (prefix.empty() || name.starts_with(prefix)) return name;
  return prefix + name;
}

// Fills in the target's output fields. Tool and declared outputs are appended to computed_outputs_
// without clearing it, so a second call would list them again. Returns false just when the
// bundle's outputs can't be worked out, with err passed on to that step.
bool Target::ComputeOutputFiles(Err* err) {
  CHECK(toolchain());
  // May be null for a target that isn't linked, which is why the check sits inside the linked
  // branch.
  const Tool* tool = toolchain()->GetTool(FinalToolName(this));

  if (IsLinked()) {
    CHECK(tool);
    LinkedOutputs linked = ComputeLinkedOutputs(this, tool);
    link_output_file_ = std::move(linked.link_output);
    dependency_output_file_ = std::move(linked.dependency_output);
    runtime_outputs_ = std::move(linked.runtime_outputs);
  } else if (HasStampOutput(output_type())) {
    dependency_output_file_ =
        OutputFile(TargetObjDir(this) + TargetOutputName() + ".stamp");
  }

  // Bundle files go in ahead of the declared outputs. A failure here returns before
  // dependency_output_is_plain_ is updated.
  if (output_type() == OutputType::CreateBundle) {
    if (!bundle_data().GetOutputFiles(settings(), this, &computed_outputs_,
                                      err)) {
      return false;
    }
  }
  // Has to follow both branches above, which set the path this flag describes; changing the path
  // later would leave the flag stale.
  dependency_output_is_plain_ =
      NinjaLeavesUnchanged(dependency_output_file_.value());

  if (IsLinked()) AppendToolOutputs(this, tool, &computed_outputs_);
  AppendDeclaredOutputs(this, &computed_outputs_);
  return true;
}

// Answers by output type. Linked targets, and those known just by their stamp, need
// build_complete; copy, action and generated_file targets, and bundles, can answer at any time.
// The list is cleared first, so a refusal for an incomplete build leaves it empty.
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
    // Expanded afresh instead of read from computed_outputs_, because that list also holds the
    // target's declared outputs.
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
  // Read from the field ComputeOutputFiles() sets, so that must have run by now.
  outputs->push_back(dependency_output_file_.AsSourceFile(build_dir));
  return true;
}

namespace {

// The first steps of a binary's outputs for `source`, shared by
// Target::GetOutputFilesForSource() and SourceOutputsExpander: names the
// compiler tool in `*tool_name` and, where the tool's outputs are to be
// expanded, sets `*tool` and returns true. Otherwise false, with an object
// file itself in `outputs` as the only output and nothing for other
// sources.
bool CompilerOfSource(const Target* target, const SourceFile& source,
                      const char** tool_name, const Tool** tool,
                      std::vector<OutputFile>* outputs) {
  const SourceFileKind kind = source.kind();
  // Rust sources get no output of their own here, although CompilerToolName() has a tool for them.
  // *tool_name is left untouched, so callers preset it to kToolNone.
  if (kind == SourceFileKind::Unknown || kind == SourceFileKind::Rust)
    return false;
  if (kind == SourceFileKind::Object) {
    const BuildSettings* build_settings = target->settings()->build_settings();
    outputs->push_back(OutputFile(build_settings->build_dir(),
                                  build_settings->root_path(), source));
    return false;
  }
  *tool_name = CompilerToolName(kind);
  if (*tool_name == Tool::kToolNone) return false;
  const Toolchain* toolchain = target->toolchain();
  *tool = toolchain ? toolchain->GetTool(*tool_name) : nullptr;
  // When the toolchain lacks the tool, *tool_name still names the wanted compiler even though the
  // result is false.
  return *tool != nullptr;
}

// Whether the value of a source placeholder follows from the source's
// directory alone, so that sources in one directory share it.
bool DependsOnSourceDirOnly(const SubstitutionType* type) {
  // Types are told apart by address. Adding one whose value varies with the file name would break
  // AppendSourceValue(): a second file in the same directory would be given the first file's
  // value.
  return type == &SubstitutionSourceDir ||
         type == &SubstitutionSourceRootRelativeDir ||
         type == &SubstitutionSourceGenDir ||
         type == &SubstitutionSourceOutDir;
}

}  // namespace

// Returns whether the source has any output. Binaries expand their compiler's patterns, copy and
// action_foreach targets expand their own patterns for this source, and the remaining types report
// the whole target's outputs whichever source is given.
bool Target::GetOutputFilesForSource(const SourceFile& source,
                                     const char** computed_tool_type,
                                     std::vector<OutputFile>* outputs) const {
  outputs->clear();
  *computed_tool_type = Tool::kToolNone;
  const BuildSettings* build_settings = settings()->build_settings();

  if (IsBinary()) {
    const Tool* tool = nullptr;
    if (CompilerOfSource(this, source, computed_tool_type, &tool, outputs))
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
  // Asked as if the build were still running, so a type that can answer only after the build fails
  // here. The error is dropped and the caller sees false with an empty list.
  GetOutputsAsSourceFiles(LocationRange(), false, &files, &ignored);
  for (const SourceFile& file : files) {
    outputs->push_back(OutputFile(build_settings->build_dir(),
                                  build_settings->root_path(), file));
  }
  return !outputs->empty();
}

// Keeps the bare pointer, so the target must outlive the expander. Expand() changes the caches and
// the text buffer, so concurrent calls on one instance need a lock.
SourceOutputsExpander::SourceOutputsExpander(const Target* target)
    : target_(target) {}

SourceOutputsExpander::~SourceOutputsExpander() = default;

// Finds or makes the tool's patterns with target-wide values filled in, leaving gaps for source
// placeholders. The reference points into tools_, which a later call for another tool may grow, so
// use it before then.
const SourceOutputsExpander::ToolPatterns& SourceOutputsExpander::PatternsFor(
    const Tool* tool) {
  for (const ToolPatterns& entry : tools_) {
    if (entry.tool == tool) return entry;
  }
  ToolPatterns made{tool, {}};
  for (const SubstitutionPattern& pattern : tool->outputs().list()) {
    // Starts with one open piece. Text gathers in the last piece until a source placeholder closes
    // it and opens the next, so the final piece has no placeholder. A target value "obj/a", the
    // literal "/", a source placeholder and the literal ".o" become two pieces: "obj/a/" with the
    // placeholder, then ".o" alone.
    PartlyExpandedPattern pieces(1);
    for (const SubstitutionRange& range : pattern.ranges()) {
      if (range.type == &SubstitutionLiteral) {
        pieces.back().text.append(range.literal);
        continue;
      }
      std::string value;
      // False is taken to mean that the value depends on the source, so the type is kept for
      // Expand() to fill in.
      if (TargetSubstitutionValue(target_, range.type, &value)) {
        pieces.back().text.append(value);
        continue;
      }
      pieces.back().source_type = range.type;
      pieces.emplace_back();
    }
    made.patterns.push_back(std::move(pieces));
  }
  tools_.push_back(std::move(made));
  return tools_.back();
}

// Appends one placeholder's value. For directory-only types it remembers the last directory and
// its value, one entry per type, which pays off when neighbouring sources share a directory.
void SourceOutputsExpander::AppendSourceValue(const SourceFile& source,
                                              const SubstitutionType* type,
                                              std::string* text) {
  const Settings* settings = target_->settings();
  const SourceDir& build_dir = settings->build_settings()->build_dir();
  if (!DependsOnSourceDirOnly(type)) {
    AppendSourceSubstitutionValue(target_, settings, source, type,
                                  OutputStyle::Relative, build_dir, text);
    return;
  }
  const std::string& path = source.value();
  // Keeps the trailing slash: "//a/b.cc" gives "//a/". A path without a slash gives an empty view,
  // as npos + 1 wraps to 0. The view borrows from the source's own string.
  const std::string_view dir(path.data(), path.rfind('/') + 1);
  auto found = std::find_if(
      dir_values_.begin(), dir_values_.end(),
      [type](const DirValue& entry) { return entry.type == type; });
  if (found == dir_values_.end()) {
    dir_values_.push_back({type, std::string(), std::string()});
    // Looked up again because push_back() may have moved the entries. A new entry goes straight on
    // to be filled, without its empty directory being compared.
    found = dir_values_.end() - 1;
  } else if (found->dir == dir) {
    text->append(found->value);
    return;
  }
  // The older directory is overwritten, not kept beside the new one. Sources in a, a, b, a compute
  // the value three times: for the first a, for b, and for a again.
  found->dir.assign(dir);
  found->value = SourceSubstitutionValue(target_, settings, source, type,
                                         OutputStyle::Relative, build_dir);
  text->append(found->value);
}

bool SourceOutputsExpander::Expand(const SourceFile& source,
                                   const char** tool_name,
                                   std::vector<OutputFile>* outputs) {
  if (!target_->IsBinary())
    return target_->GetOutputFilesForSource(source, tool_name, outputs);

  // What GetOutputFilesForSource() does for a binary, with the tool's
  // patterns expanded once for the target.
  outputs->clear();
  *tool_name = Tool::kToolNone;
  const Tool* tool = nullptr;
  if (!CompilerOfSource(target_, source, tool_name, &tool, outputs))
    return !outputs->empty();
  for (const PartlyExpandedPattern& pattern : PatternsFor(tool).patterns) {
    // Made in a buffer that keeps its room, then copied once at its size.
    text_.clear();
    // Each piece is its text followed by its placeholder, so pieces "obj/a/" and ".o" around a
    // source value "x" give "obj/a/x.o".
    for (const PatternPiece& piece : pattern) {
      text_.append(piece.text);
      if (piece.source_type)
        AppendSourceValue(source, piece.source_type, &text_);
    }
    outputs->push_back(OutputFile(std::string(text_)));
  }
  return !outputs->empty();
}

// Visits sources in their listed order and skips those without outputs. The vector is reused for
// the next source, so a visitor that wants to keep the files must copy them.
void Target::ForEachSourceOutputs(
    const std::function<void(const SourceFile& source,
                             const std::vector<OutputFile>& outputs)>& visit)
    const {
  SourceOutputsExpander expander(this);
  std::vector<OutputFile> outputs;
  for (const SourceFile& source : sources_) {
    const char* tool = Tool::kToolNone;
    if (expander.Expand(source, &tool, &outputs)) visit(source, outputs);
  }
}

// The first output of each source that has one. Sources without outputs are skipped, so positions
// don't line up with sources_: three sources where the second yields nothing give two entries.
const std::vector<OutputFile>& Target::FirstSourceOutputs() const {
  return PublishOnce(&first_source_outputs_, [this] {
    auto made = std::make_unique<std::vector<OutputFile>>();
    made->reserve(sources_.size());
    SourceOutputsExpander expander(this);
    std::vector<OutputFile> outputs;
    for (const SourceFile& source : sources_) {
      const char* tool = Tool::kToolNone;
      // A true result means the list isn't empty, so outputs[0] exists. Moving from it is fine
      // because Expand() clears the list before filling it again.
      if (expander.Expand(source, &tool, &outputs))
        made->push_back(std::move(outputs[0]));
    }
    return made;
  });
}

void ActionValues::GetOutputsAsSourceFiles(
    const Target* target, std::vector<SourceFile>* result) const {
  switch (target->output_type()) {
    case OutputType::Copy:
    case OutputType::ActionForeach:
      result->clear();
      // Sources are the outer loop, so one source's files stay together: two sources and three
      // patterns give six files, the first three from the first source.
      for (const SourceFile& source : target->sources()) {
        for (const SubstitutionPattern& pattern : outputs.list()) {
          result->push_back(ExpandPatternForSource(target, target->settings(),
                                                   pattern, source));
        }
      }
      break;
    // Leaves result as it was, without clearing it, so the caller has to pass in an empty list.
    case OutputType::BundleData:
      break;
    default:
      // These types expand their patterns once for the whole target, with no source involved.
      PatternsToSourceFiles(outputs, result);
      break;
  }
}
