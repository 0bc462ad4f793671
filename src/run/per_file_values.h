#ifndef RUN_PER_FILE_VALUES_H_
#define RUN_PER_FILE_VALUES_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "lang/scope.h"
#include "lang/value.h"

// The number qb_version reads as.
extern const int64_t kQbVersionValue;

// Answers the built-in variables that depend on the file being run and its
// toolchain (current_toolchain, root_out_dir, target_gen_dir, ...) in the
// scope it is attached to. Each value is computed on first use and kept.
// Used on the scope's own thread only.
class PerFileValueProvider : public ScopeValueProvider {
 public:
  // `target_vars_enabled` answers target_gen_dir and target_out_dir too
  // (build files and template invocations, not imports).
  PerFileValueProvider(Scope* scope, bool target_vars_enabled);
  ~PerFileValueProvider() override;

  // Owned by the provider and valid while it lives; null for other names.
  const Value* ProvideValue(std::string_view name) override;

 private:
  const Value* GetCurrentToolchain();
  const Value* GetDefaultToolchain();
  const Value* GetQbVersion();
  const Value* GetPythonPath();
  const Value* GetRootBuildDir();
  const Value* GetRootGenDir();
  const Value* GetRootOutDir();
  const Value* GetTargetGenDir();
  const Value* GetTargetOutDir();

  bool target_vars_enabled_;
  std::unique_ptr<Value> current_toolchain_;
  std::unique_ptr<Value> default_toolchain_;
  std::unique_ptr<Value> qb_version_;
  std::unique_ptr<Value> python_path_;
  std::unique_ptr<Value> root_build_dir_;
  std::unique_ptr<Value> root_gen_dir_;
  std::unique_ptr<Value> root_out_dir_;
  std::unique_ptr<Value> target_gen_dir_;
  std::unique_ptr<Value> target_out_dir_;
};

#endif  // RUN_PER_FILE_VALUES_H_
