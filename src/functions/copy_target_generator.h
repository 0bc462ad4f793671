#ifndef FUNCTIONS_COPY_TARGET_GENERATOR_H_
#define FUNCTIONS_COPY_TARGET_GENERATOR_H_

#include "functions/target_generator.h"

// Reads a copy target: the files to copy and the one output pattern naming
// each file's destination.
class CopyTargetGenerator : public TargetGenerator {
 public:
  CopyTargetGenerator(Target* target, Scope* scope,
                      const FunctionNode* function_call, Err* err);
  ~CopyTargetGenerator() override;

 protected:
  void DoRun() override;
};

#endif  // FUNCTIONS_COPY_TARGET_GENERATOR_H_
