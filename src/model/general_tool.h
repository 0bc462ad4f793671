#ifndef MODEL_GENERAL_TOOL_H_
#define MODEL_GENERAL_TOOL_H_

#include "model/tool.h"

class Err;
class Scope;
class Toolchain;

// The tools of steps that are neither compiling nor linking: "action",
// "stamp", "copy", "copy_bundle_data" and "compile_xcassets". They have no
// outputs of their own and no switches.
class GeneralTool final : public Tool {
 public:
  // `n` must be one of the five general tool names.
  explicit GeneralTool(const char* n);
  ~GeneralTool() override;

  // Reads the tool's variables from its block.
  bool InitTool(Scope* scope, const Toolchain* toolchain, Err* err);

  bool ValidateName(const char* name) const override;
  void SetComplete() override;
  bool ValidateSubstitution(const SubstitutionType* type) const override;

  GeneralTool* AsGeneral() override;
  const GeneralTool* AsGeneral() const override;
};

#endif  // MODEL_GENERAL_TOOL_H_
