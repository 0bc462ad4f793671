#include "ninja/ninja_c_binary_target_writer.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/logging.h"
#include "lang/err.h"
#include "model/build_path_writer.h"
#include "model/build_settings.h"
#include "model/c_tool.h"
#include "model/compiler_flags.h"
#include "model/config.h"
#include "model/config_values.h"
#include "model/config_values_walk.h"
#include "model/escape.h"
#include "model/lib_file.h"
#include "model/settings.h"
#include "model/substitution_type.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/target_outputs.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "run/scheduler.h"

namespace {

using PchType = CTool::PrecompiledHeaderType;

// The languages that can have a precompiled header, in the order their
// statements are written.
struct PchLanguage {
  const char* tool_name;
  const SubstitutionType* flag_type;
  ConfigValuesGetter<std::string> getter;
  // The same list among the texts of the compiler variables, and its bit.
  std::string CompileFlagTexts::*text;
  ConfigValuesListBit bit;
  SourceFileKind kind;
  // The language gcc is told with -x.
  const char* gcc_header_language;
  // Whether an msvc-type tool precompiles this language.
  bool msvc;
};

const PchLanguage kPchLanguages[] = {
    {Tool::kToolCc, &CSubstitutionCFlagsC, &ConfigValues::cflags_c,
     &CompileFlagTexts::cflags_c, kCflagsCBit, SourceFileKind::C, "c-header",
     true},
    {Tool::kToolCxx, &CSubstitutionCFlagsCc, &ConfigValues::cflags_cc,
     &CompileFlagTexts::cflags_cc, kCflagsCcBit, SourceFileKind::Cpp,
     "c++-header", true},
    {Tool::kToolObjC, &CSubstitutionCFlagsObjC, &ConfigValues::cflags_objc,
     &CompileFlagTexts::cflags_objc, kCflagsObjcBit, SourceFileKind::ObjC,
     "objective-c-header", false},
    {Tool::kToolObjCxx, &CSubstitutionCFlagsObjCc, &ConfigValues::cflags_objcc,
     &CompileFlagTexts::cflags_objcc, kCflagsObjccBit, SourceFileKind::ObjCpp,
     "objective-c++-header", false},
};

const PchLanguage* PchLanguageForFlag(const SubstitutionType* flag_type) {
  for (const PchLanguage& language : kPchLanguages) {
    if (language.flag_type == flag_type) return &language;
  }
  return nullptr;
}

// The per-source placeholders that Ninja expands in the rule of `tool`:
// those of its command and of the other patterns the rule is written with.
// "{{source}}" is the rule's own ${in}; the outputs were expanded already.
SubstitutionTypes RuleSourceTypes(const Tool* tool) {
  SubstitutionTypes types;
  for (const SubstitutionPattern* pattern :
       {&tool->command(), &tool->description(), &tool->depfile(),
        &tool->rspfile(), &tool->rspfile_content()}) {
    for (const SubstitutionType* type : pattern->required_types()) {
      if (type != &SubstitutionSource && IsValidSourceSubstitution(type))
        InsertSubstitutionType(&types, type);
    }
  }
  return types;
}

// Whether `input`, a precompiled-header file, belongs to a compile with
// the tool `tool_name` of type `type`.
bool IsPchInputForTool(const std::string& input, const char* tool_name,
                       PchType type) {
  size_t slash = input.find_last_of("/\\");
  size_t dot = input.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return false;
  std::string suffix = ".";
  if (type == PchType::kMsvc) {
    suffix.append(PchLangSuffixForTool(tool_name)).append(input, dot);
  } else {
    suffix.append("h-").append(PchLangSuffixForTool(tool_name)).append(".gch");
  }
  return std::string_view(input).ends_with(suffix);
}

// The module-definition file among the sources a link takes, if any: the
// first one, as only one can be handed to the linker.
const SourceFile* FindDefFile(const std::vector<SourceFile>& other_files) {
  for (const SourceFile& file : other_files) {
    if (file.kind() == SourceFileKind::Def) return &file;
  }
  return nullptr;
}

std::string DuplicateObjectHelp(const Target* target, const std::string& path) {
  return "The target " + target->label().GetUserVisibleName(false) +
         "\ngenerates two object files with the same name:\n  " + path +
         "\n\n"
         "It could be you accidentally have a file listed twice in the\n"
         "sources. Or, depending on how your toolchain maps sources to\n"
         "object files, two source files with the same name in different\n"
         "directories could map to the same object file.\n\n"
         "In the latter case, either rename one of the files or move one of\n"
         "the sources to a separate source_set to avoid them both being in\n"
         "the same target.";
}

}  // namespace

NinjaCBinaryTargetWriter::NinjaCBinaryTargetWriter(const Target* target,
                                                   std::ostream& out)
    : NinjaBinaryTargetWriter(target, out) {}

NinjaCBinaryTargetWriter::~NinjaCBinaryTargetWriter() = default;

void NinjaCBinaryTargetWriter::Run() {
  WriteCompilerVars();

  OutputFile config_inputs = WriteConfigInputsStamp();
  std::vector<OutputFile> order_only_deps =
      WriteInputDepsStamp({}, target_->sources().size());

  std::vector<OutputFile> pch_object_files;
  std::vector<OutputFile> pch_other_files;
  if (target_->config_values().uses_precompiled_headers()) {
    WritePchCommands(config_inputs, order_only_deps, &pch_object_files,
                     &pch_other_files);
  }

  // msvc objects are both compile inputs and linked; gcc .gch files are
  // only compile inputs.
  const std::vector<OutputFile>& pch_deps =
      pch_object_files.empty() ? pch_other_files : pch_object_files;

  std::vector<OutputFile> object_files;
  std::vector<SourceFile> other_files;
  WriteSources(config_inputs, pch_deps, order_only_deps, &object_files,
               &other_files);
  object_files.insert(object_files.end(), pch_object_files.begin(),
                      pch_object_files.end());

  if (!CheckForDuplicateObjectFiles(object_files)) return;

  if (target_->output_type() == OutputType::SourceSet) {
    WriteSourceSetStatement(object_files);
  } else {
    WriteLinkStatement(object_files, other_files, config_inputs);
  }
}

void NinjaCBinaryTargetWriter::AddSourceSetInputs(
    const Target* dep, ObjectFiles* object_files) const {
  for (const OutputFile& object : dep->FirstSourceOutputs())
    object_files->PushBack(object);

  if (!dep->config_values().uses_precompiled_headers()) return;
  for (const PchLanguage& language : kPchLanguages) {
    // Only the languages whose msvc objects the source set builds.
    if (!language.msvc || !dep->source_types_used().Get(language.kind))
      continue;
    const CTool* tool = GetCTool(dep, language.tool_name);
    if (!tool || tool->precompiled_header_type() != PchType::kMsvc) continue;
    std::vector<OutputFile> outputs;
    PchOutputFilesForTool(dep, language.tool_name, &outputs);
    for (const OutputFile& output : outputs) object_files->PushBack(output);
  }
}

void NinjaCBinaryTargetWriter::WriteCompilerVars() {
  const Toolchain* toolchain = target_->toolchain();
  const std::string& root = settings_->build_settings()->root_path();

  // Every list in one walk of the configs, each config's text made once
  // for all the targets that reach it. The long lists go from those texts
  // straight into the target's text, the others through a buffer of the
  // thread, made only for the variables written.
  BuildPathWriter command_writer(path_writer_.current_dir(), root,
                                 EscapingMode::NinjaCommand);
  thread_local CompilerTextParts parts;
  CollectCompilerTexts(command_writer, &parts);
  auto write_list = [this](const SubstitutionType& type,
                           std::string_view CompilerTextPart::*list) {
    out_ << type.ninja_name << " =";
    WriteTextParts(parts.parts, list);
    out_ << "\n";
  };
  thread_local std::string joined;
  auto join = [](std::string CompileFlagTexts::*list,
                 uint32_t bit) -> std::string_view {
    joined.clear();
    for (const CompilerTextPart& part : parts.parts) {
      if (part.lists & bit) joined.append(part.texts->*list);
    }
    return joined;
  };

  if (toolchain->UsesSubstitution(&CSubstitutionDefines))
    write_list(CSubstitutionDefines, &CompilerTextPart::defines);

  if (toolchain->UsesSubstitution(&CSubstitutionFrameworkDirs)) {
    // Compilers share the linker's switch; a toolchain without a linker
    // gets the usual one rather than nothing to take it from.
    const Tool* link = toolchain->GetTool(Tool::kToolLink);
    std::string tool_switch = link ? link->framework_dir_switch() : "-F";
    out_ << CSubstitutionFrameworkDirs.ninja_name << " =";
    if (config_kinds_ & kFrameworkDirsBit) {
      WriteConfigValuesWith(
          target_, &ConfigValues::framework_dirs,
          FrameworkDirFlagWriter(command_writer, std::move(tool_switch)),
          out_);
    }
    out_ << "\n";
  }

  if (toolchain->UsesSubstitution(&CSubstitutionIncludeDirs))
    write_list(CSubstitutionIncludeDirs, &CompilerTextPart::include_dirs);

  bool uses_pch = target_->config_values().uses_precompiled_headers();
  const SourceFileTypeSet& used = target_->source_types_used();
  bool has_c_family =
      used.Get(SourceFileKind::C) || used.Get(SourceFileKind::Cpp) ||
      used.Get(SourceFileKind::ObjC) || used.Get(SourceFileKind::ObjCpp);

  if (used.Get(SourceFileKind::Asm)) {
    WriteFlagVariableText(target_, &CSubstitutionAsmFlags, false,
                          Tool::kToolNone,
                          join(&CompileFlagTexts::asmflags, kAsmflagsBit),
                          path_writer_, out_, true);
  }
  if (has_c_family) {
    WriteFlagVariableText(target_, &CSubstitutionCFlags, false, Tool::kToolNone,
                          join(&CompileFlagTexts::cflags, kCflagsBit),
                          path_writer_, out_, true);
  }
  for (const PchLanguage& language : kPchLanguages) {
    if (!used.Get(language.kind)) continue;
    WriteFlagVariableText(target_, language.flag_type, uses_pch,
                          language.tool_name, join(language.text, language.bit),
                          path_writer_, out_, true);
  }

  WriteCommonVariables(toolchain->required_types());
}

void NinjaCBinaryTargetWriter::CollectCompilerTexts(
    const BuildPathWriter& dir_writer, CompilerTextParts* parts) {
  // The one walk of the configs every target makes: it also notes which
  // lists any step holds items of (a config keeps its mask), sparing the
  // walk of each list written elsewhere that none does (nearly all of them,
  // in most trees).
  parts->parts.clear();
  size_t made = 0;
  auto make = [&](const ConfigValues& values) -> const CompileFlagTexts* {
    if (made == parts->made.size()) parts->made.emplace_back();
    CompileFlagTexts* texts = &parts->made[made++];
    texts->Clear();
    AppendCompileFlagTexts(values, dir_writer, texts);
    return texts;
  };
  auto add = [parts](const CompileFlagTexts* texts, uint32_t lists) {
    parts->parts.push_back({texts, texts->defines, texts->include_dirs, lists});
  };

  // The walk of ForEachConfigValuesOrigin(), by hand for the prefetching.
  const ConfigValues& own = target_->config_values();
  uint32_t kinds = ListsWithItems(own);
  add(make(own), kinds);
  const Config::FlagTextsKey* key = Config::FlagTextsKeyFor(dir_writer);
  std::shared_ptr<const Target::FlatConfigs> configs =
      target_->ResolvedConfigs();
  const Target::FlatConfigs& pairs = *configs;
  const size_t count = pairs.size();
  parts->parts.reserve(count + 1);
  // Each step is three cache misses in a row on a large graph: its pair,
  // then the config, then the config's texts. Each is asked for this many
  // steps before the next one needs it, so that the misses of many steps
  // overlap instead of following one another.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < count; ++i) {
    if (i + 3 * kAhead < count) __builtin_prefetch(&pairs[i + 3 * kAhead]->ptr);
    if (i + 2 * kAhead < count) {
      if (const Config* ahead = pairs[i + 2 * kAhead]->ptr)
        ahead->PrefetchKept();
    }
    if (i + kAhead < count) {
      if (const Config* ahead = pairs[i + kAhead]->ptr)
        ahead->PrefetchKeptTexts();
    }
    const Config* config = pairs[i]->ptr;
    if (!config) continue;
    const uint32_t lists = config->KeptListsWithItems();
    kinds |= lists;
    // The values only for texts made here: the config's own line of them
    // is another miss.
    const CompileFlagTexts* kept = config->CompileFlagTextsFor(dir_writer, key);
    add(kept ? kept : make(config->resolved_values()), lists);
  }
  config_kinds_ = kinds;
}

void NinjaCBinaryTargetWriter::WriteTextParts(
    const std::vector<CompilerTextPart>& parts,
    std::string_view CompilerTextPart::*list) {
  // Each text is a cache miss of its own: asked for some parts ahead.
  constexpr size_t kAhead = 8;
  const size_t count = parts.size();
  std::string* direct = DirectOut();
  if (!direct) {
    for (size_t i = 0; i < count; ++i) {
      if (i + kAhead < count)
        __builtin_prefetch((parts[i + kAhead].*list).data());
      std::string_view text = parts[i].*list;
      out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return;
  }
  // Sized once, so a long list moves the text written so far at most
  // once.
  size_t size = direct->size();
  for (const CompilerTextPart& part : parts) size += (part.*list).size();
  direct->reserve(size);
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count)
      __builtin_prefetch((parts[i + kAhead].*list).data());
    direct->append(parts[i].*list);
  }
}

void NinjaCBinaryTargetWriter::WritePchCommands(
    const OutputFile& config_inputs,
    const std::vector<OutputFile>& order_only_deps,
    std::vector<OutputFile>* pch_object_files,
    std::vector<OutputFile>* pch_other_files) {
  for (const PchLanguage& language : kPchLanguages) {
    const CTool* tool = GetCTool(target_, language.tool_name);
    if (!tool || !target_->source_types_used().Get(language.kind)) continue;
    switch (tool->precompiled_header_type()) {
      case PchType::kGcc:
        WriteGccPchStatement(language.flag_type, language.tool_name,
                             config_inputs, order_only_deps, pch_other_files);
        break;
      case PchType::kMsvc:
        if (language.msvc) {
          WriteMsvcPchStatement(language.flag_type, language.tool_name,
                                config_inputs, order_only_deps,
                                pch_object_files);
        }
        break;
      case PchType::kNone:
        break;
    }
  }
}

void NinjaCBinaryTargetWriter::WriteGccPchStatement(
    const SubstitutionType* flag_type, const char* tool_name,
    const OutputFile& config_inputs,
    const std::vector<OutputFile>& order_only_deps,
    std::vector<OutputFile>* pch_other_files) {
  std::vector<OutputFile> outputs;
  PchOutputFilesForTool(target_, tool_name, &outputs);
  if (outputs.empty()) return;
  pch_other_files->insert(pch_other_files->end(), outputs.begin(),
                          outputs.end());

  std::vector<OutputFile> implicit_deps;
  if (!config_inputs.value().empty()) implicit_deps.push_back(config_inputs);
  WriteCompileStatement(target_->config_values().precompiled_source(),
                        implicit_deps, order_only_deps, tool_name, outputs);
  WriteSourceVariables(target_->config_values().precompiled_source(),
                       tool_name);

  // Replaces the file-level flags for this statement, so the header is
  // compiled as a header and without "-include" of itself.
  const PchLanguage* language = PchLanguageForFlag(flag_type);
  CHECK(language);
  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  out_ << "  " << flag_type->ninja_name << " =";
  WriteConfigValuesOfKind(target_, language->getter, command, out_);
  out_ << " -x " << language->gcc_header_language << "\n\n";
}

void NinjaCBinaryTargetWriter::WriteMsvcPchStatement(
    const SubstitutionType* flag_type, const char* tool_name,
    const OutputFile& config_inputs,
    const std::vector<OutputFile>& order_only_deps,
    std::vector<OutputFile>* pch_object_files) {
  std::vector<OutputFile> outputs;
  PchOutputFilesForTool(target_, tool_name, &outputs);
  if (outputs.empty()) return;
  pch_object_files->insert(pch_object_files->end(), outputs.begin(),
                           outputs.end());

  std::vector<OutputFile> implicit_deps;
  if (!config_inputs.value().empty()) implicit_deps.push_back(config_inputs);
  WriteCompileStatement(target_->config_values().precompiled_source(),
                        implicit_deps, order_only_deps, tool_name, outputs);
  WriteSourceVariables(target_->config_values().precompiled_source(),
                       tool_name);

  // The file-level flags carry /Yu; this one statement creates the .pch.
  out_ << "  " << flag_type->ninja_name << " = ${" << flag_type->ninja_name
       << "} /Yc" << target_->config_values().precompiled_header() << "\n\n";
}

void NinjaCBinaryTargetWriter::WriteSources(
    const OutputFile& config_inputs, const std::vector<OutputFile>& pch_deps,
    const std::vector<OutputFile>& order_only_deps,
    std::vector<OutputFile>* object_files,
    std::vector<SourceFile>* other_files) {
  object_files->reserve(object_files->size() + target_->sources().size());

  std::vector<OutputFile> outputs;
  std::vector<OutputFile> implicit_deps;
  SourceOutputsExpander expander(target_);
  for (const SourceFile& source : target_->sources()) {
    const char* tool_name = Tool::kToolNone;
    if (!expander.Expand(source, &tool_name, &outputs)) {
      if (source.kind() == SourceFileKind::Def) other_files->push_back(source);
      continue;
    }

    implicit_deps.clear();
    if (!config_inputs.value().empty()) implicit_deps.push_back(config_inputs);

    if (tool_name != Tool::kToolNone) {
      const CTool* tool = GetCTool(target_, tool_name);
      if (tool && tool->precompiled_header_type() != PchType::kNone) {
        for (const OutputFile& pch : pch_deps) {
          if (IsPchInputForTool(pch.value(), tool_name,
                                tool->precompiled_header_type()))
            implicit_deps.push_back(pch);
        }
      }
      WriteCompileStatement(source, implicit_deps, order_only_deps, tool_name,
                            outputs);
      WriteSourceVariables(source, tool_name);
    }

    // Further outputs of a compiler (a .dwo, say) are not linked.
    object_files->push_back(outputs[0]);
  }
  out_ << "\n";
}

void NinjaCBinaryTargetWriter::WriteSourceVariables(const SourceFile& source,
                                                    const char* tool_name) {
  auto found = std::find_if(
      rule_source_types_.begin(), rule_source_types_.end(),
      [tool_name](const auto& entry) { return entry.first == tool_name; });
  if (found == rule_source_types_.end()) {
    const Tool* tool = target_->toolchain()->GetTool(tool_name);
    rule_source_types_.emplace_back(
        tool_name, tool ? RuleSourceTypes(tool) : SubstitutionTypes());
    found = rule_source_types_.end() - 1;
  }
  const SubstitutionTypes& types = found->second;
  if (types.empty()) return;
  const EscapeOptions options = EscapeOptionsFor(EscapingMode::NinjaCommand);
  WriteSourceVariableLines(target_, settings_, source, types, options, out_);
}

bool NinjaCBinaryTargetWriter::CheckForDuplicateObjectFiles(
    const std::vector<OutputFile>& object_files) const {
  std::unordered_set<std::string_view> seen;
  seen.reserve(object_files.size());
  for (const OutputFile& file : object_files) {
    if (seen.insert(std::string_view(file.value())).second) continue;
    Err err(target_->defined_from(), "Duplicate object file",
            DuplicateObjectHelp(target_, file.value()));
    if (g_scheduler) g_scheduler->FailWithError(err);
    return false;
  }
  return true;
}

void NinjaCBinaryTargetWriter::WriteLinkStatement(
    const std::vector<OutputFile>& object_files,
    const std::vector<SourceFile>& other_files,
    const OutputFile& config_inputs) {
  CHECK(tool_) << "No tool " << FinalToolName(target_) << " for "
               << target_->label().GetUserVisibleName(true);
  WriteLinkOutputs();

  ObjectFiles extra_object_files;
  TargetSet linkable_deps;
  TargetSet non_linkable_deps;
  TargetSet framework_deps;
  SortLinkDependencies(&extra_object_files, &linkable_deps, &non_linkable_deps,
                       &framework_deps);

  std::vector<OutputFile> implicit_deps;
  std::vector<OutputFile> solibs;
  WriteLinkInputs(object_files, extra_object_files, linkable_deps,
                  &implicit_deps, &solibs);
  const SourceFile* def_file = FindDefFile(other_files);
  AppendLinkImplicitDeps(def_file, framework_deps, object_files, config_inputs,
                         &implicit_deps);
  WriteDependencyList(" |", implicit_deps);
  WriteLinkOrderOnlyDeps(non_linkable_deps);
  out_ << "\n";

  WriteLinkFlagVariables(def_file);
  WriteLinkOutputVariables();
  WriteSolibsVariable(solibs);
}

void NinjaCBinaryTargetWriter::WriteLinkOutputs() {
  std::vector<OutputFile> outputs;
  for (const SubstitutionPattern& pattern : tool_->outputs().list())
    outputs.push_back(ExpandListForLinkerAsOutputs(target_, tool_, pattern));

  out_ << "build";
  WriteFileList(outputs);
  out_ << ": " << rule_prefix_ << FinalToolName(target_);
}

void NinjaCBinaryTargetWriter::WriteLinkInputs(
    const std::vector<OutputFile>& object_files,
    const ObjectFiles& extra_object_files, const TargetSet& linkable_deps,
    std::vector<OutputFile>* implicit_deps, std::vector<OutputFile>* solibs) {
  WriteFileList(object_files);
  WriteFileList(extra_object_files.vector());
  // The libraries go out in one write, as a dependency list does.
  std::vector<const Target*> linked;
  linked.reserve(linkable_deps.size());
  for (const Target* dep : linkable_deps) {
    // Crates are linked by the Rust tools, never by a C linker.
    if (dep->output_type() == OutputType::RustLibrary ||
        dep->output_type() == OutputType::RustProcMacro)
      continue;
    if (dep->dependency_output_file() == dep->link_output_file()) {
      linked.push_back(dep);
    } else {
      // Linked through "solibs"; what it depends on (a table of contents,
      // say) decides when to relink.
      implicit_deps->push_back(dep->dependency_output_file());
      solibs->push_back(dep->link_output_file());
    }
  }
  WriteDependencyOutputs(linked);
}

void NinjaCBinaryTargetWriter::AppendLinkImplicitDeps(
    const SourceFile* def_file, const TargetSet& framework_deps,
    const std::vector<OutputFile>& object_files,
    const OutputFile& config_inputs,
    std::vector<OutputFile>* implicit_deps) const {
  const BuildSettings* build_settings = settings_->build_settings();
  if (def_file) {
    implicit_deps->push_back(OutputFile(
        build_settings->build_dir(), build_settings->root_path(), *def_file));
  }
  for (const LibFile& lib : target_->all_libs()) {
    if (lib.is_source_file()) {
      implicit_deps->push_back(OutputFile(build_settings->build_dir(),
                                          build_settings->root_path(),
                                          lib.source_file()));
    }
  }
  for (const Target* dep : framework_deps)
    implicit_deps->push_back(dep->dependency_output_file());
  // With objects the inputs already reach the link through the compiles.
  if (!config_inputs.value().empty() && object_files.empty())
    implicit_deps->push_back(config_inputs);
}

void NinjaCBinaryTargetWriter::WriteLinkOrderOnlyDeps(
    const TargetSet& non_linkable_deps) {
  if (non_linkable_deps.empty()) return;
  out_ << " ||";
  WriteDependencyOutputs(non_linkable_deps);
}

void NinjaCBinaryTargetWriter::WriteLinkFlagVariables(
    const SourceFile* def_file) {
  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  if (target_->output_type() == OutputType::StaticLibrary) {
    out_ << "  arflags =";
    if (config_kinds_ & kArflagsBit)
      WriteConfigValuesOfKind(target_, &ConfigValues::arflags, command, out_);
    out_ << "\n";
    return;
  }
  out_ << "  ldflags =";
  WriteLdflagsValue(out_, tool_, def_file);
  out_ << "\n";
  out_ << "  libs =";
  WriteLibsValue(out_, tool_);
  out_ << "\n";
  out_ << "  frameworks =";
  FrameworkFlagWriter framework_writer(command, false,
                                       tool_->framework_switch());
  for (const std::string& framework : target_->all_frameworks())
    framework_writer.Write(framework, out_);
  out_ << "\n";
}

void NinjaCBinaryTargetWriter::WriteLinkOutputVariables() {
  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  // Both come from build files and land in the link command.
  out_ << "  output_extension = ";
  EscapeStringToStream(
      out_,
      LinkerSubstitutionValue(target_, tool_, &SubstitutionOutputExtension),
      command);
  out_ << "\n";
  out_ << "  output_dir = ";
  EscapeStringToStream(
      out_, LinkerSubstitutionValue(target_, tool_, &SubstitutionOutputDir),
      command);
  out_ << "\n";
}

void NinjaCBinaryTargetWriter::WriteSolibsVariable(
    const std::vector<OutputFile>& solibs) {
  if (solibs.empty()) return;
  out_ << "  solibs =";
  WriteFileList(solibs);
  out_ << "\n";
}
