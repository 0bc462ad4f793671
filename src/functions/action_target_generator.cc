/*
 * Turns the variables of an action or action_foreach block into fields of the target. The steps
 * run in a fixed order, and an absent optional variable counts as success. The first failure
 * leaves its error in `err_` and ends the run, so a bad script hides errors in the variables after
 * it. Rules that tie several variables together come last, once args, response file contents and
 * outputs are all on the target.
 */
#include "functions/action_target_generator.h"

#include <algorithm>

#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/ninja_text_check.h"
#include "model/settings.h"
#include "model/substitution_type.h"
#include "model/target.h"
#include "model/value_extractors.h"

ActionTargetGenerator::ActionTargetGenerator(Target* target, Scope* scope,
                                             const FunctionNode* function_call,
                                             OutputType output_type, Err* err)
    : TargetGenerator(target, scope, function_call, err),
      output_type_(output_type) {}

ActionTargetGenerator::~ActionTargetGenerator() = default;

void ActionTargetGenerator::DoRun() {
  target_->set_output_type(output_type_);

  if (!FillSources()) return;
  // A plain action runs once and may have no sources; for action_foreach, zero sources would mean
  // zero runs.
  if (output_type_ == OutputType::ActionForeach && target_->sources().empty()) {
    *err_ = Err(function_call_, "action_foreach target has no sources.",
                "If you don't specify any sources, there is nothing to run "
                "your\nscript over.");
    return;
  }

  if (!FillInputs()) return;
  if (!FillScript()) return;
  if (!FillScriptArgs()) return;
  if (!FillResponseFileContents()) return;
  // Source expansions in the outputs are allowed just for action_foreach, where each source gives
  // its own file names.
  if (!FillOutputs(output_type_ == OutputType::ActionForeach)) return;
  if (!FillDepfile()) return;
  if (!FillPool()) return;
  if (!FillCheckIncludes()) return;
  // As the last step its result decides nothing here; a failure is carried by `err_`.
  CheckOutputs();
}

bool ActionTargetGenerator::FillInputs() {
  const Value* value = scope_->LookupValue("inputs", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  std::vector<SourceFile> dest;
  if (!ExtractListOfRelativeFiles(GetBuildSettings(), *value,
                                  scope_->GetSourceDir(), &dest, err_))
    return false;
  // Filled from a local list, so an error halfway leaves the target's inputs as they were.
  target_->config_values().inputs() = std::move(dest);
  return true;
}

bool ActionTargetGenerator::FillScript() {
  const Value* value = scope_->LookupValue("script", true);
  if (!value) {
    *err_ = Err(function_call_, "This target type requires a \"script\".");
    return false;
  }
  if (!value->CheckType(ValueType::kString, err_)) return false;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;

  SourceFile script = scope_->GetSourceDir().ResolveFile(
      *value, err_, GetBuildSettings()->root_path());
  // ResolveFile() returns a file even on failure, so `err_` is the signal to test before storing
  // it.
  if (err_->has_error()) return false;
  target_->action_values().script = script;
  return true;
}

bool ActionTargetGenerator::FillScriptArgs() {
  const Value* value = scope_->LookupValue("args", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;

  SubstitutionList& args = target_->action_values().args;
  if (!args.Parse(*value, err_)) return false;
  // Parsing rejects unknown placeholders; this second check rejects known ones that args cannot
  // use, such as {{target_out_dir}}. It is given the origin of the whole value, so the error
  // points at the list and not at the entry.
  return EnsureValidSubstitutions(args.required_types(),
                                  &IsValidScriptArgsSubstitution,
                                  value->origin(), err_);
}

bool ActionTargetGenerator::FillResponseFileContents() {
  const Value* value = scope_->LookupValue("response_file_contents", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;

  SubstitutionList& contents = target_->action_values().response_file_contents;
  if (!contents.Parse(*value, err_)) return false;
  // Not the same set as for args: {{response_file_name}} is accepted there and refused here, while
  // source placeholders such as {{source}} work in both.
  return EnsureValidSubstitutions(contents.required_types(),
                                  &IsValidSourceSubstitution, value->origin(),
                                  err_);
}

bool ActionTargetGenerator::FillDepfile() {
  const Value* value = scope_->LookupValue("depfile", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;
  if (!value->CheckType(ValueType::kString, err_)) return false;

  SubstitutionPattern depfile;
  if (!depfile.Parse(value->string_value(), value->origin(), err_))
    return false;
  // Checked on the pattern and not on a finished path, so a leading placeholder such as
  // {{target_out_dir}} can count as being in the output directory.
  if (!CheckPatternInOutputDir(depfile, *value)) return false;
  target_->action_values().depfile = std::move(depfile);
  return true;
}

bool ActionTargetGenerator::FillPool() {
  const Value* value = scope_->LookupValue("pool", true);
  if (!value) return true;

  // A label written without a toolchain gets the current one: //build:pool becomes
  // //build:pool(//toolchain:default) when that is the toolchain in use.
  Label label =
      Label::Resolve(scope_->GetSourceDir(), GetBuildSettings()->root_path(),
                     scope_->settings()->toolchain_label(), *value, err_);
  if (err_->has_error()) return false;

  // The pool itself is looked up when the target resolves.
  LabelPoolPair pool(label);
  pool.origin = target_->defined_from();
  target_->action_values().pool = pool;
  return true;
}

bool ActionTargetGenerator::FillCheckIncludes() {
  const Value* value = scope_->LookupValue("check_includes", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kBoolean, err_)) return false;
  target_->set_check_includes(value->boolean_value());
  return true;
}

bool ActionTargetGenerator::CheckOutputs() {
  const ActionValues& values = target_->action_values();
  const SubstitutionList& outputs = values.outputs;

  if (outputs.list().empty()) {
    *err_ = Err(function_call_, "Action has no outputs.",
                "If you have no outputs, the build system can not tell when "
                "your\nscript needs to be run.");
    return false;
  }

  // With a fixed output such as //out/Debug/a, the sources a.idl and b.idl would both claim the
  // same file. The types are gathered for the whole list, so one placeholder in one output is
  // enough to pass.
  if (output_type_ == OutputType::ActionForeach &&
      outputs.required_types().empty()) {
    *err_ = Err(function_call_,
                "action_foreach should have a pattern in the output.",
                "An action_foreach target should have a source expansion "
                "pattern in\nit to map source file to unique output file "
                "name. Otherwise, the\nbuild system can't determine when "
                "your script needs to be run.");
    return false;
  }

  const SubstitutionTypes& arg_types = values.args.required_types();
  // Substitutions are compared by address, which works because the list holds pointers to the
  // shared definitions.
  bool uses_response_file =
      std::find(arg_types.begin(), arg_types.end(),
                &SubstitutionResponseFileName) != arg_types.end();
  // Goes by the parsed list, so `response_file_contents = []` counts the same as leaving the
  // variable out.
  bool has_response_contents = !values.response_file_contents.list().empty();
  if (uses_response_file && !has_response_contents) {
    *err_ = Err(function_call_, "Missing response_file_contents definition.",
                "This target uses {{response_file_name}} in the args, but "
                "does not\ndefine response_file_contents which means the "
                "response file\nwill be empty.");
    return false;
  }
  // The converse of the check above. Past this point args and contents either both take part in
  // the response file or neither does.
  if (!uses_response_file && has_response_contents) {
    *err_ = Err(function_call_, "Missing {{response_file_name}} in args.",
                "This target defines response_file_contents but doesn't "
                "use\n{{response_file_name}} in the args, which means the "
                "response file\nwill be unused.");
    return false;
  }
  return true;
}
