#ifndef FUNCTIONS_BINARY_TARGET_GENERATOR_H_
#define FUNCTIONS_BINARY_TARGET_GENERATOR_H_

#include "functions/target_generator.h"
#include "model/target.h"

// Reads the variables of the compiled target types (executable, the
// libraries, source_set and the Rust types): output naming, sources and
// their languages, header and dependency options, the Rust crate values
// and the target's own config values.
class BinaryTargetGenerator : public TargetGenerator {
 public:
  BinaryTargetGenerator(Target* target, Scope* scope,
                        const FunctionNode* function_call,
                        OutputType output_type, Err* err);
  ~BinaryTargetGenerator() override;

 protected:
  void DoRun() override;
  // Also records the kind of every source, refusing unknown ones.
  bool FillSources() override;

 private:
  bool FillOutputName();
  bool FillOutputPrefixOverride();
  bool FillOutputDir();
  bool FillOutputExtension();
  bool FillPublic();
  bool FillFriends();
  bool FillCheckIncludes();
  bool FillConfigs();
  bool FillAllowCircularIncludesFrom();
  bool FillCompleteStaticLib();
  bool ValidateSources();

  // The Rust steps.
  bool FillCrateName();
  bool FillCrateType();
  bool FillCrateRoot();
  bool FillAliasedDeps();

  OutputType output_type_;
};

#endif  // FUNCTIONS_BINARY_TARGET_GENERATOR_H_
