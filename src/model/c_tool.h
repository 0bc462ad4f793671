#ifndef MODEL_C_TOOL_H_
#define MODEL_C_TOOL_H_

#include <string_view>

#include "model/substitution_pattern.h"
#include "model/tool.h"

class Err;
class Scope;
class Toolchain;

// The tools of C-family code: the compilers "cc", "cxx", "objc", "objcxx",
// "rc" and "asm", the static linker "alink", and the linkers "solink",
// "solink_module" and "link".
class CTool final : public Tool {
 public:
  // How the compiler reports the headers a source includes.
  enum class DepsFormat { kGcc = 0, kMsvc = 1 };

  // The precompiled-header scheme of the toolchain.
  enum class PrecompiledHeaderType { kNone = 0, kGcc = 1, kMsvc = 2 };

  // `n` must be one of the ten C tool names.
  explicit CTool(const char* n);
  ~CTool() override;

  // Reads the tool's variables from its block.
  bool InitTool(Scope* scope, const Toolchain* toolchain, Err* err);

  bool ValidateName(const char* name) const override;
  void SetComplete() override;
  bool ValidateSubstitution(const SubstitutionType* type) const override;

  CTool* AsC() override;
  const CTool* AsC() const override;

  DepsFormat depsformat() const { return depsformat_; }
  void set_depsformat(DepsFormat format) { depsformat_ = format; }

  PrecompiledHeaderType precompiled_header_type() const {
    return precompiled_header_type_;
  }
  void set_precompiled_header_type(PrecompiledHeaderType type) {
    precompiled_header_type_ = type;
  }

  // Of a shared-library tool: the output that dependents link against, and
  // the one they depend on. Both empty, or both one of the outputs.
  const SubstitutionPattern& link_output() const { return link_output_; }
  void set_link_output(SubstitutionPattern pattern);
  const SubstitutionPattern& depend_output() const { return depend_output_; }
  void set_depend_output(SubstitutionPattern pattern);

  // Checks `pattern`, read from the variable `variable_name`: only
  // "solink" and "solink_module" may set it, and only to one of their
  // outputs.
  bool ValidateLinkAndDependOutput(const SubstitutionPattern& pattern,
                                   std::string_view variable_name,
                                   Err* err) const;

 private:
  bool ReadDepsFormat(Scope* scope, Err* err);
  bool ReadPrecompiledHeaderType(Scope* scope, Err* err);
  bool ValidateRuntimeOutputs(Err* err) const;

  DepsFormat depsformat_ = DepsFormat::kGcc;
  PrecompiledHeaderType precompiled_header_type_ = PrecompiledHeaderType::kNone;
  SubstitutionPattern link_output_;
  SubstitutionPattern depend_output_;
};

#endif  // MODEL_C_TOOL_H_
