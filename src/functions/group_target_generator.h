#ifndef FUNCTIONS_GROUP_TARGET_GENERATOR_H_
#define FUNCTIONS_GROUP_TARGET_GENERATOR_H_

#include "functions/target_generator.h"

// A group has only the common variables; it reads nothing of its own, not
// even "sources".
class GroupTargetGenerator : public TargetGenerator {
 public:
  GroupTargetGenerator(Target* target, Scope* scope,
                       const FunctionNode* function_call, Err* err);
  ~GroupTargetGenerator() override;

 protected:
  void DoRun() override;
};

#endif  // FUNCTIONS_GROUP_TARGET_GENERATOR_H_
