#ifndef FUNCTIONS_ACTION_TARGET_GENERATOR_H_
#define FUNCTIONS_ACTION_TARGET_GENERATOR_H_

#include "functions/target_generator.h"
#include "model/target.h"

// Reads an action (the script runs once) or an action_foreach (once per
// source): script, arguments, response file, outputs, depfile, pool and
// inputs.
class ActionTargetGenerator : public TargetGenerator {
 public:
  ActionTargetGenerator(Target* target, Scope* scope,
                        const FunctionNode* function_call,
                        OutputType output_type, Err* err);
  ~ActionTargetGenerator() override;

 protected:
  void DoRun() override;

 private:
  bool FillInputs();
  bool FillScript();
  bool FillScriptArgs();
  bool FillResponseFileContents();
  bool FillDepfile();
  bool FillPool();
  bool FillCheckIncludes();
  // The checks that need every variable read.
  bool CheckOutputs();

  OutputType output_type_;
};

#endif  // FUNCTIONS_ACTION_TARGET_GENERATOR_H_
