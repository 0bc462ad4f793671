#ifndef MODEL_TOOLCHAIN_H_
#define MODEL_TOOLCHAIN_H_

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "lang/scope.h"
#include "lang/source_file.h"
#include "model/item.h"
#include "model/substitution_type.h"
#include "model/tool.h"
#include "model/value_extractors.h"

class Label;
class Settings;

// The tools that build every target defined in it, the build arguments its
// build files see, the targets that must exist before it is used, and
// whether its targets' configs spread to dependents in other toolchains.
// Filled on the worker thread that runs its build file, read-only once it
// is handed to the builder.
class Toolchain final : public Item {
 public:
  // The number of tool names; a toolchain has at most one tool of each.
  static constexpr size_t kToolCount = 21;

  // A toolchain is visible to everything.
  Toolchain(const Settings* settings, const Label& label,
            const std::set<SourceFile>& build_dependency_files);
  ~Toolchain() override;

  Toolchain* AsToolchain() override;
  const Toolchain* AsToolchain() const override;

  // The tool of `name`, one of the Tool name constants; null when the
  // toolchain has none.
  Tool* GetTool(const char* name);
  const Tool* GetTool(const char* name) const;

  // Completes `tool` and stores it under its name, destroying an earlier
  // tool of that name.
  void SetTool(std::unique_ptr<Tool> tool);

  // The tools in the fixed order in which their rules are written.
  std::vector<Tool*> GetTools();
  std::vector<const Tool*> GetTools() const;

  // Gathers the placeholders of every tool and marks the set-up complete.
  void ToolchainSetupComplete();
  bool setup_complete() const { return setup_complete_; }

  // The placeholders some tool uses, each once, in SubstitutionTypeLess()
  // order.
  const SubstitutionTypes& required_types() const { return required_types_; }
  bool UsesSubstitution(const SubstitutionType* type) const;

  // Targets that must be built before anything of this toolchain.
  const LabelTargetVector& deps() const { return deps_; }
  LabelTargetVector& deps() { return deps_; }

  // The build arguments of the toolchain, by name.
  const Scope::KeyValueMap& args() const { return args_; }
  Scope::KeyValueMap& args() { return args_; }

  // Whether targets in other toolchains take the public and all-dependent
  // configs of this toolchain's targets.
  bool propagates_configs() const { return propagates_configs_; }
  void set_propagates_configs(bool propagates) {
    propagates_configs_ = propagates;
  }

 private:
  // The position of `name` in the rule order; kToolCount when it is no tool
  // name constant.
  static size_t ToolOrderIndex(const char* name);

  // Indexed by ToolOrderIndex().
  std::array<std::unique_ptr<Tool>, kToolCount> tools_;
  bool setup_complete_ = false;
  SubstitutionTypes required_types_;
  LabelTargetVector deps_;
  Scope::KeyValueMap args_;
  bool propagates_configs_ = false;
};

#endif  // MODEL_TOOLCHAIN_H_
