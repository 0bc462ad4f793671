#ifndef FUNCTIONS_TARGET_GENERATOR_H_
#define FUNCTIONS_TARGET_GENERATOR_H_

#include <string>
#include <vector>

#include "lang/value.h"
#include "model/value_extractors.h"

class BuildSettings;
class Err;
class FunctionNode;
class Scope;
class SubstitutionPattern;
class Target;

// Reads the variables of one target's block scope into a Target. The common
// variables are read here; each target type's own variables by the DoRun()
// of its subclass. Lives on the stack of GenerateTarget() for one target.
class TargetGenerator {
 public:
  TargetGenerator(Target* target, Scope* scope,
                  const FunctionNode* function_call, Err* err);
  virtual ~TargetGenerator();

  TargetGenerator(const TargetGenerator&) = delete;
  TargetGenerator& operator=(const TargetGenerator&) = delete;

  // Reads the common variables, then the type's own through DoRun().
  // Failures are reported through the Err given to the constructor.
  void Run();

  // Makes the target named by `args` (one string) of type `output_type`
  // from the block scope `scope`, and hands it to the scope's item
  // collector. On failure sets `err` and leaves no target behind.
  static void GenerateTarget(Scope* scope, const FunctionNode* function_call,
                             const std::vector<Value>& args,
                             const std::string& output_type, Err* err);

 protected:
  // Reads the type's own variables; failures through `err_`.
  virtual void DoRun() = 0;

  // Reads "sources" into the target; false with `err_` set on failure.
  virtual bool FillSources();

  // Reads "outputs" into the target's action values. Without
  // `allow_substitutions` every output must be literal.
  bool FillOutputs(bool allow_substitutions);

  // Whether `pattern`, parsed from `original_value`, names a place in the
  // build directory; false with `err_` set when not.
  bool CheckPatternInOutputDir(const SubstitutionPattern& pattern,
                               const Value& original_value) const;

  const BuildSettings* GetBuildSettings() const;

  Target* target_;
  Scope* scope_;
  const FunctionNode* function_call_;
  Err* err_;

 private:
  bool FillDependentConfigs();
  bool FillData();
  bool FillDependencies();
  bool FillMetadata();
  bool FillTestonly();
  bool FillAssertNoDeps();
  bool FillWriteRuntimeDeps();

  // Reads the label list `name` into `dest`; true when it is absent.
  bool FillGenericDeps(const char* name, LabelTargetVector* dest);
};

#endif  // FUNCTIONS_TARGET_GENERATOR_H_
