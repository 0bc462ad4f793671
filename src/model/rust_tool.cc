/*
 * Fixes rustc's switches when a Rust tool is made, reads its block in InitTool, and decides which
 * tool names and placeholders are accepted. The same placeholder check serves the outputs pattern
 * and ValidateSubstitution.
 */
#include "model/rust_tool.h"

#include "base/logging.h"

RustTool::RustTool(const char* n) : Tool(n) {
  // An unknown name ends the program here.
  CHECK(ValidateName(n));
  set_framework_switch("-lframework=");
  set_lib_switch("-l");
  set_lib_dir_switch("-Lnative=");
  set_linker_arg("-Clink-arg=");
}

RustTool::~RustTool() = default;

bool RustTool::InitTool(Scope* scope, const Toolchain* toolchain, Err* err) {
  // The outputs are read only once the common variables were read without failure.
  return ReadCommonVariables(scope, toolchain, err) &&
         ReadOutputsPatternList(scope, /*required=*/true,
                                &IsValidRustSubstitution, err);
}

bool RustTool::ValidateName(const char* name) const {
  return name == kToolRustBin || name == kToolRustCdylib ||
         name == kToolRustDylib || name == kToolRustMacro ||
         name == kToolRustRlib || name == kToolRustStaticlib;
}

void RustTool::SetComplete() { SetToolComplete(); }

bool RustTool::ValidateSubstitution(const SubstitutionType* type) const {
  return IsValidRustSubstitution(type);
}

RustTool* RustTool::AsRust() { return this; }
const RustTool* RustTool::AsRust() const { return this; }

bool IsValidRustSubstitution(const SubstitutionType* type) {
  if (IsValidToolSubstitution(type) || IsValidSourceSubstitution(type))
    return true;
  if (type == &SubstitutionOutputDir || type == &SubstitutionOutputExtension)
    return true;
  for (const SubstitutionType* rust_type : RustSubstitutionTypes) {
    // Types are matched by address, so a copy with equal content would not be recognized.
    if (type == rust_type) return true;
  }
  return false;
}
