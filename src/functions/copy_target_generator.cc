/*
 * Reads a copy target from its scope. DoRun sets the output type, lets the inherited helpers fill
 * sources and outputs, and then checks their number.
 */
#include "functions/copy_target_generator.h"

#include "lang/err.h"
#include "lang/parse_tree.h"
#include "model/target.h"

CopyTargetGenerator::CopyTargetGenerator(Target* target, Scope* scope,
                                         const FunctionNode* function_call,
                                         Err* err)
    : TargetGenerator(target, scope, function_call, err) {}

CopyTargetGenerator::~CopyTargetGenerator() = default;

void CopyTargetGenerator::DoRun() {
  target_->set_output_type(OutputType::Copy);

  if (!FillSources()) return;
  if (!FillOutputs(true)) return;

  if (target_->sources().empty()) {
    *err_ = Err(function_call_, "Empty sources for copy command.",
                "You have to specify at least one file to copy in the "
                "\"sources\".");
    return;
  }
  // Missing outputs end here too, with a size of 0. One pattern can serve many sources:
  // "//out/Debug/gen/{{source_file_part}}" names a.txt and b.txt separately.
  if (target_->action_values().outputs.list().size() != 1) {
    *err_ = Err(
        function_call_, "Copy command must have exactly one output.",
        "You must specify exactly one value in the \"outputs\" array for the "
        "destination of the copy\n(see \"qb help copy\"). If there are "
        "multiple sources to copy, use source expansion\n(see \"qb help "
        "source_expansion\").");
    return;
  }
}
