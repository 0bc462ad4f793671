#ifndef FUNCTIONS_GENERATED_FILE_TARGET_GENERATOR_H_
#define FUNCTIONS_GENERATED_FILE_TARGET_GENERATOR_H_

#include <string_view>

#include "functions/target_generator.h"
#include "model/target.h"

class ParseNode;

// Reads a generated_file target: its one output file and either the
// "contents" to write or the metadata keys to collect.
class GeneratedFileTargetGenerator : public TargetGenerator {
 public:
  GeneratedFileTargetGenerator(Target* target, Scope* scope,
                               const FunctionNode* function_call,
                               OutputType output_type, Err* err);
  ~GeneratedFileTargetGenerator() override;

 protected:
  void DoRun() override;

 private:
  // False with `err_` set at `origin` when "contents" was given, since the
  // variable `name` then has no effect.
  bool CheckNotUsedWithContents(std::string_view name, const ParseNode* origin);

  bool FillContents();
  bool FillDataKeys();
  bool FillRebase();
  bool FillWalkKeys();
  bool FillOutputConversion();

  bool contents_defined_ = false;
  bool data_keys_defined_ = false;
  OutputType output_type_;
};

#endif  // FUNCTIONS_GENERATED_FILE_TARGET_GENERATOR_H_
