/*
 * Marks the target as a group and does nothing else, so DoRun has no way to fail and no order to
 * keep.
 */
#include "functions/group_target_generator.h"

#include "model/target.h"

GroupTargetGenerator::GroupTargetGenerator(Target* target, Scope* scope,
                                           const FunctionNode* function_call,
                                           Err* err)
    : TargetGenerator(target, scope, function_call, err) {}

GroupTargetGenerator::~GroupTargetGenerator() = default;

void GroupTargetGenerator::DoRun() {
  target_->set_output_type(OutputType::Group);
}
