/*
 * Limits a general tool to five names and decides by name which substitutions its block may use.
 * Reading the variables and completing the tool are left to the Tool base.
 */
#include "model/general_tool.h"

#include "base/logging.h"

// The base is already constructed here, so this calls the ValidateName() below; another name is a
// fatal check failure.
GeneralTool::GeneralTool(const char* n) : Tool(n) { CHECK(ValidateName(n)); }

GeneralTool::~GeneralTool() = default;

bool GeneralTool::InitTool(Scope* scope, const Toolchain* toolchain, Err* err) {
  return ReadCommonVariables(scope, toolchain, err);
}

bool GeneralTool::ValidateName(const char* name) const {
  return name == kToolAction || name == kToolStamp || name == kToolCopy ||
         name == kToolCopyBundleData || name == kToolCompileXCAssets;
}

void GeneralTool::SetComplete() { SetToolComplete(); }

// Types are compared by address. "action" and "stamp" get nothing beyond the common ones.
bool GeneralTool::ValidateSubstitution(const SubstitutionType* type) const {
  if (IsValidToolSubstitution(type)) return true;
  if (name() == kToolCopy || name() == kToolCopyBundleData)
    return type == &SubstitutionSource;
  if (name() == kToolCompileXCAssets) {
    return type == &CSubstitutionInputs ||
           type == &SubstitutionBundleProductType ||
           type == &SubstitutionBundlePartialInfoPlist;
  }
  return false;
}

GeneralTool* GeneralTool::AsGeneral() { return this; }
const GeneralTool* GeneralTool::AsGeneral() const { return this; }
