/*
 * Turns the variables of one generated_file call into settings on its target, stopping at the
 * first problem and leaving it in err_. DoRun runs the fill steps in a fixed order: "contents" is
 * looked up first, because the steps for data_keys, rebase and walk_keys refuse their variable
 * once contents_defined_ is set. An absent variable passes its own step, and DoRun then checks
 * that one of "contents" and "data_keys" was given.
 */
#include "functions/generated_file_target_generator.h"

#include <string>

#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/target.h"
#include "model/value_extractors.h"

GeneratedFileTargetGenerator::GeneratedFileTargetGenerator(
    Target* target, Scope* scope, const FunctionNode* function_call,
    OutputType output_type, Err* err)
    : TargetGenerator(target, scope, function_call, err),
      output_type_(output_type) {}

GeneratedFileTargetGenerator::~GeneratedFileTargetGenerator() = default;

void GeneratedFileTargetGenerator::DoRun() {
  target_->set_output_type(output_type_);

  // The file is written during generation, so its one output must be a
  // literal path in the build directory.
  if (!FillOutputs(false)) return;
  // A call without "outputs" gets past FillOutputs with an empty list, so zero entries and two or
  // more all end here.
  if (target_->action_values().outputs.list().size() != 1) {
    *err_ = Err(function_call_,
                "generated_file target must have exactly one output.",
                "You must specify exactly one value in the \"outputs\" array "
                "for the destination of the write\n(see \"qb help "
                "generated_file\").");
    return;
  }

  if (!FillContents()) return;
  if (!FillDataKeys()) return;

  // Setting both cannot reach this point, as FillDataKeys has failed by then. The flags record
  // that a variable was set, not that it holds anything, so an empty data_keys list is enough.
  if (!contents_defined_ && !data_keys_defined_) {
    *err_ = Err(function_call_, "Either contents or data_keys should be set.",
                "The generated_file target requires either the \"contents\" "
                "variable or the \"data_keys\" variable be set. See \"qb help "
                "generated_file\".");
    return;
  }

  if (!FillRebase()) return;
  if (!FillWalkKeys()) return;
  if (!FillOutputConversion()) return;
}

bool GeneratedFileTargetGenerator::CheckNotUsedWithContents(
    std::string_view name, const ParseNode* origin) {
  // Relies on FillContents having run; before that the flag is false and every name would pass.
  if (!contents_defined_) return true;
  std::string name_str(name);
  *err_ =
      Err(origin, name_str + " won't be used.",
          "\"contents\" is defined on this target, and so setting " + name_str +
              " will have no effect as no metdata collection will occur.");
  return false;
}

bool GeneratedFileTargetGenerator::FillContents() {
  const Value* value = scope_->LookupValue("contents", true);
  if (!value) return true;
  // Taken without a type check: a string, number, list or scope is stored whole.
  target_->set_contents(*value);
  contents_defined_ = true;
  return true;
}

bool GeneratedFileTargetGenerator::FillDataKeys() {
  const Value* value = scope_->LookupValue("data_keys", true);
  if (!value) return true;
  if (!CheckNotUsedWithContents("data_keys", value->origin())) return false;
  if (!value->CheckType(ValueType::kList, err_)) return false;

  for (const Value& entry : value->list_value()) {
    if (!entry.CheckType(ValueType::kString, err_)) return false;
    // Keys keep their order and are added as they are checked, so [ "k", 1 ] adds "k" before
    // failing at the 1.
    target_->data_keys().push_back(entry.string_value());
  }
  data_keys_defined_ = true;
  return true;
}

bool GeneratedFileTargetGenerator::FillRebase() {
  const Value* value = scope_->LookupValue("rebase", true);
  if (!value) return true;
  if (!CheckNotUsedWithContents("rebase", value->origin())) return false;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  // An empty string counts as not set and leaves the target's rebase null.
  if (value->string_value().empty()) return true;

  SourceDir dir = scope_->GetSourceDir().ResolveDir(
      *value, err_, GetBuildSettings()->root_path());
  if (err_->has_error()) return false;
  target_->set_rebase(dir);
  return true;
}

bool GeneratedFileTargetGenerator::FillWalkKeys() {
  const Value* value = scope_->LookupValue("walk_keys", true);
  if (!value) {
    // The empty key walks every dependency.
    target_->walk_keys().push_back(std::string());
    return true;
  }
  if (!CheckNotUsedWithContents("walk_keys", value->origin())) return false;
  return ExtractListOfStringValues(*value, &target_->walk_keys(), err_);
}

bool GeneratedFileTargetGenerator::FillOutputConversion() {
  const Value* value = scope_->LookupValue("output_conversion", true);
  if (!value) {
    // The default is a string value, not a none value, so readers may call string_value() after
    // either path. Unlike the metadata variables, this one is accepted together with "contents".
    target_->set_output_conversion(Value(function_call_, std::string()));
    return true;
  }
  if (!value->CheckType(ValueType::kString, err_)) return false;
  target_->set_output_conversion(*value);
  return true;
}
