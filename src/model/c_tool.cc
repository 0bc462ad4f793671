/*
 * Reads and checks the settings of a C-family build tool from its definition block. The
 * constructor fixes the name and the default switches, InitTool() then overrides them from the
 * scope, and the outputs list is read before the patterns that must appear in it. The rules turn
 * on the tool's name, which the helpers sort into compilers, linkers and the archiver. Bad input
 * is reported through Err and a false return, while misuse by calling code hits a CHECK.
 * SetComplete() comes last: it gathers the placeholders the patterns need, and the setters for the
 * link and depend patterns refuse a completed tool.
 */
#include "model/c_tool.h"

#include <string>
#include <utility>

#include "base/logging.h"
#include "lang/err.h"
#include "lang/scope.h"
#include "lang/value.h"
#include "model/ninja_text_check.h"

namespace {

// The names are compared by address, not by text, so callers must pass the constants of Tool; a
// copy of "cc" at another address does not match.
bool IsCompilerTool(const char* name) {
  return name == Tool::kToolCc || name == Tool::kToolCxx ||
         name == Tool::kToolObjC || name == Tool::kToolObjCxx ||
         name == Tool::kToolRc || name == Tool::kToolAsm;
}

bool IsLinkerTool(const char* name) {
  return name == Tool::kToolSolink || name == Tool::kToolSolinkModule ||
         name == Tool::kToolLink;
}

bool IsSharedLibraryTool(const char* name) {
  return name == Tool::kToolSolink || name == Tool::kToolSolinkModule;
}

// One set serves all six compiler names, so "cc" accepts {{cflags_objcc}} as well.
bool IsCompilerFlagSubstitution(const SubstitutionType* type) {
  return type == &CSubstitutionAsmFlags || type == &CSubstitutionCFlags ||
         type == &CSubstitutionCFlagsC || type == &CSubstitutionCFlagsCc ||
         type == &CSubstitutionCFlagsObjC ||
         type == &CSubstitutionCFlagsObjCc || type == &CSubstitutionDefines ||
         type == &CSubstitutionFrameworkDirs ||
         type == &CSubstitutionIncludeDirs;
}

// Shared by alink and the linkers; ValidateSubstitution() adds the flags that set the two apart.
bool IsLinkInputSubstitution(const SubstitutionType* type) {
  return type == &SubstitutionOutputDir ||
         type == &SubstitutionOutputExtension || type == &CSubstitutionInputs ||
         type == &CSubstitutionInputsNewline;
}

// An output names a file of the step, so it may not refer to "{{output}}",
// which is the outputs themselves.
bool IsValidCompilerOutputsSubstitution(const SubstitutionType* type) {
  // This test has to come first, because one of the general checks below accepts {{output}}, which
  // a compiler's command may use.
  if (type == &SubstitutionOutput) return false;
  return IsValidToolSubstitution(type) || IsValidSourceSubstitution(type);
}

// Reuses the compiler rule, so {{output}} stays refused here, while {{output_dir}}, refused in a
// compiler's outputs, becomes valid.
bool IsValidLinkerOutputsSubstitution(const SubstitutionType* type) {
  return IsValidCompilerOutputsSubstitution(type) ||
         type == &SubstitutionOutputDir || type == &SubstitutionOutputExtension;
}

}  // namespace

CTool::CTool(const char* n) : Tool(n) {
  // An unknown name stops the program here, so later code can treat a tool that is neither a
  // compiler nor alink as a linker.
  CHECK(ValidateName(n));
  set_framework_switch("-framework ");
  set_framework_dir_switch("-F");
  set_lib_switch("-l");
  set_lib_dir_switch("-L");
}

CTool::~CTool() = default;

bool CTool::InitTool(Scope* scope, const Toolchain* toolchain, Err* err) {
  if (!ReadCommonVariables(scope, toolchain, err)) return false;

  // Targets linked by these tools take their output files from the first
  // output, so a missing list is refused here.
  bool outputs_required = !IsCompilerTool(name());
  // The predicate follows the tool's kind: "{{output_dir}}/a.o" is refused for "cc", while alink
  // may use "{{output_dir}}/a.a".
  SubstitutionTypePredicate outputs_allowed =
      IsCompilerTool(name()) ? &IsValidCompilerOutputsSubstitution
                             : &IsValidLinkerOutputsSubstitution;
  // The outputs have to be in place before the checks further down, which look for link_output,
  // depend_output and runtime_outputs in this list.
  if (!ReadOutputsPatternList(scope, outputs_required, outputs_allowed, err))
    return false;

  if (!ReadDepsFormat(scope, err) || !ReadPrecompiledHeaderType(scope, err))
    return false;

  static constexpr std::pair<const char*, void (Tool::*)(std::string)>
      kSwitches[] = {
          {"framework_switch", &Tool::set_framework_switch},
          {"framework_dir_switch", &Tool::set_framework_dir_switch},
          {"lib_switch", &Tool::set_lib_switch},
          {"lib_dir_switch", &Tool::set_lib_dir_switch},
      };
  for (const auto& [var, setter] : kSwitches) {
    const Value* v = scope->LookupValue(var, true);
    // Only a missing variable keeps the constructor's default; lib_switch = "" is a value and
    // clears "-l".
    if (!v) continue;
    if (!v->CheckType(ValueType::kString, err)) return false;
    if (!CheckNinjaValue(*v, NinjaTextUse::Command, err)) return false;
    (this->*setter)(v->string_value());
  }

  if (!ReadPatternVariable(scope, "link_output", &link_output_, err) ||
      !ReadPatternVariable(scope, "depend_output", &depend_output_, err))
    return false;
  // Each pattern is checked on its own before the two are compared, so a "link" tool that sets
  // only link_output is told that the variable is not for it, not that depend_output is missing.
  if (!ValidateLinkAndDependOutput(link_output_, "link_output", err) ||
      !ValidateLinkAndDependOutput(depend_output_, "depend_output", err))
    return false;
  if (link_output_.empty() != depend_output_.empty()) {
    *err = Err(defined_from(),
               "Both link_output and depend_output should either be specified "
               "or they should both be empty.");
    return false;
  }

  return ValidateRuntimeOutputs(err);
}

bool CTool::ValidateName(const char* name) const {
  return IsCompilerTool(name) || name == kToolAlink || IsLinkerTool(name);
}

void CTool::SetComplete() {
  SetToolComplete();
  // The base class does not hold these two patterns, so their placeholders are added here; a
  // {{label_name}} used only in depend_output would otherwise be absent from required_types().
  AddRequiredTypes(link_output_);
  AddRequiredTypes(depend_output_);
}

bool CTool::ValidateSubstitution(const SubstitutionType* type) const {
  if (IsValidToolSubstitution(type)) return true;
  if (IsCompilerTool(name()))
    return IsValidSourceSubstitution(type) || IsCompilerFlagSubstitution(type);
  if (name() == kToolAlink)
    return IsLinkInputSubstitution(type) || type == &CSubstitutionArFlags;
  // The name was checked on construction, so what is left here is solink, solink_module or link.
  return IsLinkInputSubstitution(type) || type == &CSubstitutionLdFlags ||
         type == &CSubstitutionLibs || type == &CSubstitutionSolibs ||
         type == &CSubstitutionFrameworks;
}

CTool* CTool::AsC() { return this; }
const CTool* CTool::AsC() const { return this; }

void CTool::set_link_output(SubstitutionPattern pattern) {
  // SetComplete() has already collected the placeholders of a completed tool, so a later pattern
  // would leave that set out of date.
  CHECK(!complete());
  link_output_ = std::move(pattern);
}

void CTool::set_depend_output(SubstitutionPattern pattern) {
  CHECK(!complete());
  depend_output_ = std::move(pattern);
}

bool CTool::ValidateLinkAndDependOutput(const SubstitutionPattern& pattern,
                                        std::string_view variable_name,
                                        Err* err) const {
  if (pattern.empty()) return true;
  if (!IsSharedLibraryTool(name())) {
    *err = Err(defined_from(),
               "This tool specifies a " + std::string(variable_name) + ".",
               "This is only valid for solink and solink_module tools.");
    return false;
  }
  // The patterns are compared unexpanded, so "{{output_dir}}/x.so" needs that same pattern among
  // the outputs, not merely one that would expand to the same path.
  if (!PatternListContains(outputs().list(), pattern)) {
    *err = Err(defined_from(),
               "This tool's " + std::string(variable_name) + " is bad.",
               "It must match one of the outputs.");
    return false;
  }
  return true;
}

bool CTool::ReadDepsFormat(Scope* scope, Err* err) {
  const Value* v = scope->LookupValue("depsformat", true);
  // Without the variable the format stays kGcc. Unlike precompiled_header_type, an empty string is
  // an error here.
  if (!v) return true;
  if (!v->CheckType(ValueType::kString, err)) return false;
  if (v->string_value() == "gcc") {
    depsformat_ = DepsFormat::kGcc;
  } else if (v->string_value() == "msvc") {
    depsformat_ = DepsFormat::kMsvc;
  } else {
    *err = Err(*v, "Deps format must be \"gcc\" or \"msvc\".");
    return false;
  }
  return true;
}

bool CTool::ReadPrecompiledHeaderType(Scope* scope, Err* err) {
  const Value* v = scope->LookupValue("precompiled_header_type", true);
  if (!v) return true;
  if (!v->CheckType(ValueType::kString, err)) return false;
  const std::string& text = v->string_value();
  // An empty string is accepted and leaves the type at kNone. The comparisons below are
  // case-sensitive, so "GCC" is an error.
  if (text.empty()) return true;
  if (text == "gcc") {
    precompiled_header_type_ = PrecompiledHeaderType::kGcc;
  } else if (text == "msvc") {
    precompiled_header_type_ = PrecompiledHeaderType::kMsvc;
  } else {
    *err = Err(*v, "Invalid precompiled_header_type",
               "Must either be empty, \"gcc\", or \"msvc\".");
    return false;
  }
  return true;
}

bool CTool::ValidateRuntimeOutputs(Err* err) const {
  if (runtime_outputs().list().empty()) return true;
  if (!IsLinkerTool(name())) {
    *err = Err(defined_from(), "This tool specifies runtime_outputs.",
               "This is only valid for linker tools (alink doesn't count).");
    return false;
  }
  // Stops at the first pattern that is not an output: with outputs a and b, runtime_outputs =
  // ["c"] fails and the message names c.
  for (const SubstitutionPattern& pattern : runtime_outputs().list()) {
    if (!PatternListContains(outputs().list(), pattern)) {
      *err = Err(defined_from(), "This tool's runtime_outputs is bad.",
                 "It must be a subset of the outputs. The bad one is:\n  " +
                     pattern.ToText());
      return false;
    }
  }
  return true;
}
