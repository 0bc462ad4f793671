/*
 * Turns a tool definition in a build file into a Tool object and guards it against later change.
 * CreateTool finds the name in a table, makes the matching subclass and has its InitTool set it up
 * from the scope. The Read methods hold the shared parsing: an absent optional variable leaves its
 * field as it was, and a bad one puts a report in err and returns false. SetToolComplete then
 * gathers the placeholders in use and closes the setters.
 */
#include "model/tool.h"

#include <utility>

#include "base/logging.h"
#include "lang/err.h"
#include "lang/scope.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/c_tool.h"
#include "model/general_tool.h"
#include "model/ninja_text_check.h"
#include "model/rust_tool.h"
#include "model/settings.h"
#include "model/toolchain.h"

namespace {

enum class ToolKind { kC, kGeneral, kRust };

struct ToolNameEntry {
  const char* name;
  ToolKind kind;
};

// In the order names are matched: C tools, general tools, Rust tools.
constexpr ToolNameEntry kToolNames[] = {
    {Tool::kToolCc, ToolKind::kC},
    {Tool::kToolCxx, ToolKind::kC},
    {Tool::kToolObjC, ToolKind::kC},
    {Tool::kToolObjCxx, ToolKind::kC},
    {Tool::kToolRc, ToolKind::kC},
    {Tool::kToolAsm, ToolKind::kC},
    {Tool::kToolAlink, ToolKind::kC},
    {Tool::kToolSolink, ToolKind::kC},
    {Tool::kToolSolinkModule, ToolKind::kC},
    {Tool::kToolLink, ToolKind::kC},
    {Tool::kToolAction, ToolKind::kGeneral},
    {Tool::kToolStamp, ToolKind::kGeneral},
    {Tool::kToolCopy, ToolKind::kGeneral},
    {Tool::kToolCopyBundleData, ToolKind::kGeneral},
    {Tool::kToolCompileXCAssets, ToolKind::kGeneral},
    {Tool::kToolRustBin, ToolKind::kRust},
    {Tool::kToolRustCdylib, ToolKind::kRust},
    {Tool::kToolRustDylib, ToolKind::kRust},
    {Tool::kToolRustMacro, ToolKind::kRust},
    {Tool::kToolRustRlib, ToolKind::kRust},
    {Tool::kToolRustStaticlib, ToolKind::kRust},
};

// The one report of a placeholder that a variable does not accept.
Err PatternNotValidError(const Value& origin, const SubstitutionType* type) {
  return Err(origin, "Pattern not valid here.",
             std::string("You used the pattern ") + type->name +
                 " which is not valid\nfor this variable.");
}

// Looks `var` up, marking it used; null when absent.
const Value* LookupUsed(Scope* scope, std::string_view var) {
  return scope->LookupValue(var, true);
}

// Copies var into field only after the type and Ninja text checks, so a false return leaves field
// as it was. The use argument tells CheckNinjaValue which kind of text to expect: command_launcher
// passes Command, output_prefix passes Path.
bool ReadString(Scope* scope, std::string_view var, NinjaTextUse use,
                std::string* field, Err* err) {
  const Value* v = LookupUsed(scope, var);
  if (!v) return true;
  if (!v->CheckType(ValueType::kString, err)) return false;
  if (!CheckNinjaValue(*v, use, err)) return false;
  *field = v->string_value();
  return true;
}

}  // namespace

Tool::Tool(const char* name) : name_(name) {}

Tool::~Tool() = default;

// static
std::unique_ptr<Tool> Tool::CreateTool(const ParseNode* function,
                                       std::string_view name, Scope* scope,
                                       const Toolchain* toolchain, Err* err) {
  const ToolNameEntry* entry = nullptr;
  for (const ToolNameEntry& candidate : kToolNames) {
    if (name == candidate.name) {
      entry = &candidate;
      break;
    }
  }
  if (!entry) {
    *err = Err(function, "Unknown tool type.");
    return nullptr;
  }

  std::unique_ptr<Tool> tool;
  bool ok = false;
  switch (entry->kind) {
    case ToolKind::kC: {
      // Built from the table's constant and not from name: a string_view need not be
      // null-terminated, and Tool's constructor takes a const char*.
      auto c_tool = std::make_unique<CTool>(entry->name);
      // Set before InitTool, because the pool's origin and the error for missing outputs are taken
      // from defined_from_.
      c_tool->set_defined_from(function);
      ok = c_tool->InitTool(scope, toolchain, err);
      tool = std::move(c_tool);
      break;
    }
    case ToolKind::kGeneral: {
      auto general_tool = std::make_unique<GeneralTool>(entry->name);
      general_tool->set_defined_from(function);
      ok = general_tool->InitTool(scope, toolchain, err);
      tool = std::move(general_tool);
      break;
    }
    case ToolKind::kRust: {
      auto rust_tool = std::make_unique<RustTool>(entry->name);
      rust_tool->set_defined_from(function);
      ok = rust_tool->InitTool(scope, toolchain, err);
      tool = std::move(rust_tool);
      break;
    }
  }
  if (!ok) return nullptr;

  // The rule writer has nothing to write for a tool without a command; only
  // actions take their command from each target instead.
  if (tool->name() != kToolAction && tool->command().empty()) {
    *err = Err(function, "\"command\" must be specified for this tool.");
    return nullptr;
  }
  return tool;
}

CTool* Tool::AsC() { return nullptr; }
const CTool* Tool::AsC() const { return nullptr; }
GeneralTool* Tool::AsGeneral() { return nullptr; }
const GeneralTool* Tool::AsGeneral() const { return nullptr; }
RustTool* Tool::AsRust() { return nullptr; }
const RustTool* Tool::AsRust() const { return nullptr; }

// Like the other setters, refuses a change once SetToolComplete() has run. required_types_ is
// gathered from the patterns there, so a later command could hold placeholders that it lacks.
void Tool::set_command(SubstitutionPattern command) {
  CHECK(!complete_);
  command_ = std::move(command);
}

void Tool::set_command_launcher(std::string launcher) {
  CHECK(!complete_);
  command_launcher_ = std::move(launcher);
}

void Tool::set_default_output_extension(std::string extension) {
  CHECK(!complete_);
  default_output_extension_ = std::move(extension);
}

void Tool::set_default_output_dir(SubstitutionPattern dir) {
  CHECK(!complete_);
  default_output_dir_ = std::move(dir);
}

void Tool::set_depfile(SubstitutionPattern depfile) {
  CHECK(!complete_);
  depfile_ = std::move(depfile);
}

void Tool::set_description(SubstitutionPattern description) {
  CHECK(!complete_);
  description_ = std::move(description);
}

void Tool::set_framework_switch(std::string s) {
  CHECK(!complete_);
  framework_switch_ = std::move(s);
}

void Tool::set_framework_dir_switch(std::string s) {
  CHECK(!complete_);
  framework_dir_switch_ = std::move(s);
}

void Tool::set_lib_switch(std::string s) {
  CHECK(!complete_);
  lib_switch_ = std::move(s);
}

void Tool::set_lib_dir_switch(std::string s) {
  CHECK(!complete_);
  lib_dir_switch_ = std::move(s);
}

void Tool::set_linker_arg(std::string s) {
  CHECK(!complete_);
  linker_arg_ = std::move(s);
}

void Tool::set_outputs(SubstitutionList outputs) {
  CHECK(!complete_);
  outputs_ = std::move(outputs);
}

void Tool::set_runtime_outputs(SubstitutionList outputs) {
  CHECK(!complete_);
  runtime_outputs_ = std::move(outputs);
}

void Tool::set_output_prefix(std::string prefix) {
  CHECK(!complete_);
  output_prefix_ = std::move(prefix);
}

void Tool::set_restat(bool restat) {
  CHECK(!complete_);
  restat_ = restat;
}

void Tool::set_rspfile(SubstitutionPattern rspfile) {
  CHECK(!complete_);
  rspfile_ = std::move(rspfile);
}

void Tool::set_rspfile_content(SubstitutionPattern content) {
  CHECK(!complete_);
  rspfile_content_ = std::move(content);
}

// Reads settings shared by the tool kinds; outputs has its own reader. It stops at the first error
// with the fields read before it already set, so a tool that failed here must be dropped, as
// CreateTool does. Values go straight into the fields, past the CHECK in the setters, so call it
// before SetToolComplete().
bool Tool::ReadCommonVariables(Scope* scope, const Toolchain* toolchain,
                               Err* err) {
  if (!ReadPatternVariable(scope, "command", &command_, err)) return false;
  if (!ReadString(scope, "command_launcher", NinjaTextUse::Command,
                  &command_launcher_, err))
    return false;

  if (const Value* v = LookupUsed(scope, "default_output_extension")) {
    if (!v->CheckType(ValueType::kString, err)) return false;
    if (!CheckNinjaValue(*v, NinjaTextUse::Path, err)) return false;
    const std::string& ext = v->string_value();
    // The empty test guards ext[0] and lets "" through; ".so" passes and "so" is refused.
    if (!ext.empty() && ext[0] != '.') {
      *err = Err(*v, "default_output_extension must begin with a '.'");
      return false;
    }
    default_output_extension_ = ext;
  }

  if (!ReadPatternVariable(scope, "depfile", &depfile_, err)) return false;
  if (!ReadPatternVariable(scope, "description", &description_, err))
    return false;

  if (const Value* v = LookupUsed(scope, "runtime_outputs")) {
    if (!CheckNinjaValue(*v, NinjaTextUse::Path, err)) return false;
    // Parsed into a local so that runtime_outputs_ changes only if the placeholders are accepted
    // too. Unlike for outputs, no test here refuses an empty list.
    SubstitutionList list;
    if (!list.Parse(*v, err)) return false;
    if (!CheckSubstitutionsAllowed(list.required_types(), *v, err))
      return false;
    runtime_outputs_ = std::move(list);
  }

  if (!ReadString(scope, "output_prefix", NinjaTextUse::Path, &output_prefix_,
                  err)) return false;

  if (const Value* v = LookupUsed(scope, "default_output_dir")) {
    // The value goes through two text checks: as a Path here, and as a Command inside
    // ReadPatternVariable, which looks the variable up again.
    if (!CheckNinjaValue(*v, NinjaTextUse::Path, err)) return false;
    SubstitutionPattern dir;
    if (!ReadPatternVariable(scope, "default_output_dir", &dir, err))
      return false;
    // "{{output_dir}}" falls back to this very pattern when a target sets no
    // output_dir, so using it here would expand without end.
    for (const SubstitutionType* type : dir.required_types()) {
      if (type == &SubstitutionOutputDir) {
        *err = PatternNotValidError(*v, type);
        return false;
      }
    }
    default_output_dir_ = std::move(dir);
  }

  if (const Value* v = LookupUsed(scope, "restat")) {
    if (!v->CheckType(ValueType::kBoolean, err)) return false;
    restat_ = v->boolean_value();
  }

  if (!ReadPatternVariable(scope, "rspfile", &rspfile_, err)) return false;
  if (!ReadPatternVariable(scope, "rspfile_content", &rspfile_content_, err))
    return false;

  if (const Value* v = LookupUsed(scope, "pool")) {
    // Without a toolchain, pool labels are resolved against an empty toolchain label.
    Label toolchain_label = toolchain ? toolchain->label() : Label();
    Label label = Label::Resolve(
        scope->GetSourceDir(), scope->settings()->build_settings()->root_path(),
        toolchain_label, *v, err);
    // Resolve returns a label even on failure, so the outcome is read from err, which must
    // therefore come in without an earlier error.
    if (err->has_error()) return false;
    LabelPoolPair pool(label);
    pool.origin = defined_from_;
    pool_ = std::move(pool);
  }
  return true;
}

// The field changes only when every step has passed: string type, Ninja text, pattern syntax, then
// placeholders. The text is checked as a Command whatever the variable, so a caller with another
// need, such as default_output_dir, makes its own check first.
bool Tool::ReadPatternVariable(Scope* scope, std::string_view var,
                               SubstitutionPattern* field, Err* err) {
  const Value* v = LookupUsed(scope, var);
  if (!v) return true;
  if (!v->CheckType(ValueType::kString, err)) return false;
  if (!CheckNinjaValue(*v, NinjaTextUse::Command, err)) return false;
  SubstitutionPattern pattern;
  if (!pattern.Parse(v->string_value(), v->origin(), err)) return false;
  if (!CheckSubstitutionsAllowed(pattern.required_types(), *v, err))
    return false;
  *field = std::move(pattern);
  return true;
}

// Takes outputs under a rule the caller supplies: allowed decides which placeholders may appear,
// in place of CheckSubstitutionsAllowed. The required flag matters only when the variable is
// absent; if it is false, outputs_ then keeps its value and the call succeeds.
bool Tool::ReadOutputsPatternList(Scope* scope, bool required,
                                  SubstitutionTypePredicate allowed, Err* err) {
  const Value* v = LookupUsed(scope, "outputs");
  if (!v) {
    // A target that uses such a tool computes its output files from the
    // first output, so the tool is refused here rather than later.
    if (required) {
      *err = Err(defined_from_, "\"outputs\" must be specified for this tool.");
      return false;
    }
    return true;
  }
  if (!CheckNinjaValue(*v, NinjaTextUse::Path, err)) return false;
  SubstitutionList list;
  if (!list.Parse(*v, err)) return false;
  // A list that is present but empty fails even when outputs is optional.
  if (list.list().empty()) {
    *err = Err(defined_from_, "\"outputs\" must be specified for this tool.");
    return false;
  }
  for (const SubstitutionType* type : list.required_types()) {
    if (!allowed(type)) {
      *err = PatternNotValidError(*v, type);
      return false;
    }
  }
  outputs_ = std::move(list);
  return true;
}

// Stops at the first type that ValidateSubstitution refuses, so err names one placeholder even if
// several are wrong. An empty set of types passes.
bool Tool::CheckSubstitutionsAllowed(const SubstitutionTypes& types,
                                     const Value& origin, Err* err) const {
  for (const SubstitutionType* type : types) {
    if (!ValidateSubstitution(type)) {
      *err = PatternNotValidError(origin, type);
      return false;
    }
  }
  return true;
}

// Call it after the last setter or reader. The types collected come from the patterns listed here;
// a placeholder used only in runtime_outputs_ or default_output_dir_ is not added by this method.
void Tool::SetToolComplete() {
  complete_ = true;
  AddRequiredTypes(command_);
  AddRequiredTypes(depfile_);
  AddRequiredTypes(description_);
  for (const SubstitutionPattern& pattern : outputs_.list())
    AddRequiredTypes(pattern);
  AddRequiredTypes(rspfile_);
  AddRequiredTypes(rspfile_content_);
}

// Adds the placeholders of one pattern and skips plain text. For "ar {{output}} {{source}}" the
// leading "ar " and the space between are literals, so two types go in.
void Tool::AddRequiredTypes(const SubstitutionPattern& pattern) {
  for (const SubstitutionRange& range : pattern.ranges()) {
    if (range.type != &SubstitutionLiteral)
      InsertSubstitutionType(&required_types_, range.type);
  }
}

// Accepts a fixed set, compared by address. SubstitutionLiteral is in it so that plain text in a
// pattern is not refused; SubstitutionOutputDir, for one, is not.
bool IsValidToolSubstitution(const SubstitutionType* type) {
  return type == &SubstitutionLiteral || type == &SubstitutionOutput ||
         type == &SubstitutionLabel || type == &SubstitutionLabelName ||
         type == &SubstitutionRootGenDir || type == &SubstitutionRootOutDir ||
         type == &SubstitutionTargetGenDir ||
         type == &SubstitutionTargetOutDir ||
         type == &SubstitutionTargetOutputName;
}

// Looks for an equal pattern, comparing piece by piece in order. "{{output}}.d" and "{{output}}.o"
// have the same types but differ in the literal, so they do not match. An empty list gives false.
bool PatternListContains(const std::vector<SubstitutionPattern>& patterns,
                         const SubstitutionPattern& pattern) {
  for (const SubstitutionPattern& candidate : patterns) {
    const std::vector<SubstitutionRange>& a = candidate.ranges();
    const std::vector<SubstitutionRange>& b = pattern.ranges();
    // Equal sizes are what keeps b[i] in range below.
    if (a.size() != b.size()) continue;
    bool same = true;
    for (size_t i = 0; i < a.size() && same; ++i)
      same = a[i].type == b[i].type && a[i].literal == b[i].literal;
    if (same) return true;
  }
  return false;
}
