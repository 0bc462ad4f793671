#ifndef MODEL_RUST_TOOL_H_
#define MODEL_RUST_TOOL_H_

#include "model/substitution_type.h"
#include "model/tool.h"

class Err;
class Scope;
class Toolchain;

// The tools that compile a Rust crate, one per crate type: "rust_bin",
// "rust_cdylib", "rust_dylib", "rust_macro", "rust_rlib" and
// "rust_staticlib". Their switches are fixed to rustc's.
class RustTool final : public Tool {
 public:
  // `n` must be one of the six Rust tool names.
  explicit RustTool(const char* n);
  ~RustTool() override;

  // Reads the tool's variables, "outputs" included, from its block.
  bool InitTool(Scope* scope, const Toolchain* toolchain, Err* err);

  bool ValidateName(const char* name) const override;
  void SetComplete() override;
  bool ValidateSubstitution(const SubstitutionType* type) const override;

  RustTool* AsRust() override;
  const RustTool* AsRust() const override;
};

// What a Rust tool accepts: the placeholders of every tool, the source
// placeholders, "{{output_dir}}", "{{output_extension}}" and the six Rust
// placeholders.
bool IsValidRustSubstitution(const SubstitutionType* type);

#endif  // MODEL_RUST_TOOL_H_
