#ifndef FUNCTIONS_BUNDLE_DATA_TARGET_GENERATOR_H_
#define FUNCTIONS_BUNDLE_DATA_TARGET_GENERATOR_H_

#include "functions/target_generator.h"

// Reads a bundle_data target: the files a create_bundle depending on it
// copies into its bundle, and the one output pattern, written with the
// bundle directory placeholders, naming where each file goes.
class BundleDataTargetGenerator : public TargetGenerator {
 public:
  BundleDataTargetGenerator(Target* target, Scope* scope,
                            const FunctionNode* function_call, Err* err);
  ~BundleDataTargetGenerator() override;

 protected:
  void DoRun() override;

 private:
  // Reads "outputs" into the target's action values, each pattern placed
  // in a bundle directory; true when absent.
  bool FillBundleOutputs();
};

#endif  // FUNCTIONS_BUNDLE_DATA_TARGET_GENERATOR_H_
