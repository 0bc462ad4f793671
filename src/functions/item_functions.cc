#include "functions/item_functions.h"

#include <memory>
#include <string>
#include <utility>

#include "functions/config_values_generator.h"
#include "functions/function_table.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/config.h"
#include "model/label.h"
#include "model/pool.h"
#include "model/settings.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "model/value_extractors.h"
#include "model/visibility.h"
#include "run/loader.h"
#include "run/scheduler.h"

const int kToolchainPropertyKey = 0;

namespace {

// The label of a config or pool named `name`: the scope's directory, in the
// toolchain of the scope's settings.
Label LabelInToolchain(const Scope* scope, const std::string& name) {
  const Label& toolchain = scope->settings()->toolchain_label();
  return Label(scope->GetSourceDir(), name, toolchain.dir(), toolchain.name());
}

void LogDefinition(const char* verb, const Label& label,
                   bool include_toolchain) {
  if (g_scheduler && g_scheduler->verbose_logging())
    g_scheduler->Log(verb, label.GetUserVisibleName(include_toolchain));
}

}  // namespace

const char kConfig[] = "config";
const char kConfig_HelpShort[] = "config: Defines a configuration object.";
const char kConfig_Help[] = "config: Defines a configuration object.\n";

const char kPool[] = "pool";
const char kPool_HelpShort[] = "pool: Defines a pool object.";
const char kPool_Help[] = "pool: Defines a pool object.\n";

const char kToolchain[] = "toolchain";
const char kToolchain_HelpShort[] = "toolchain: Defines a toolchain.";
const char kToolchain_Help[] = "toolchain: Defines a toolchain.\n";

const char kTool[] = "tool";
const char kTool_HelpShort[] = "tool: Specify arguments to a toolchain tool.";
const char kTool_Help[] = "tool: Specify arguments to a toolchain tool.\n";

const char kSetDefaultToolchain[] = "set_default_toolchain";
const char kSetDefaultToolchain_HelpShort[] =
    "set_default_toolchain: Sets the default toolchain name.";
const char kSetDefaultToolchain_Help[] =
    "set_default_toolchain: Sets the default toolchain name.\n";

Value RunConfig(const FunctionNode* function, const std::vector<Value>& args,
                Scope* scope, Err* err) {
  NonNestableBlock non_nestable(scope, function, "config");
  if (!non_nestable.Enter(err)) return Value();
  if (!EnsureSingleStringArgument(function, args, err) ||
      !EnsureNotProcessingImport(function, scope, err)) {
    return Value();
  }

  Label label = LabelInToolchain(scope, args[0].string_value());
  LogDefinition("Defining config", label, true);

  auto config = std::make_unique<Config>(scope->settings(), label,
                                         scope->build_dependency_files());
  config->set_defined_from(function);
  if (!Visibility::Set(config.get(), scope, err)) return Value();

  ConfigValuesGenerator generator(&config->own_values(), scope,
                                  scope->GetSourceDir(), err);
  generator.Run();
  if (err->has_error()) return Value();

  if (const Value* configs = scope->LookupValue("configs", true)) {
    if (!ExtractListOfUniqueConfigLabels(scope->settings()->build_settings(),
                                         *configs, scope->GetSourceDir(),
                                         scope->settings()->toolchain_label(),
                                         &config->configs(), err)) {
      return Value();
    }
  }

  ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function, "Can't define a config in this context.");
    return Value();
  }
  collector->push_back(std::move(config));
  return Value();
}

Value RunPool(const FunctionNode* function, const std::vector<Value>& args,
              Scope* scope, Err* err) {
  NonNestableBlock non_nestable(scope, function, "pool");
  if (!non_nestable.Enter(err)) return Value();
  if (!EnsureSingleStringArgument(function, args, err) ||
      !EnsureNotProcessingImport(function, scope, err)) {
    return Value();
  }

  Label label = LabelInToolchain(scope, args[0].string_value());
  LogDefinition("Defining pool", label, true);

  const Value* depth = scope->LookupValue("depth", true);
  if (!depth) {
    *err = Err(function, "Can't define a pool without depth.");
    return Value();
  }
  if (!depth->CheckType(ValueType::kInteger, err)) return Value();
  if (depth->int_value() < 0) {
    *err = Err(*depth, "depth must be positive or 0.");
    return Value();
  }

  auto pool = std::make_unique<Pool>(scope->settings(), label,
                                     scope->build_dependency_files());
  pool->set_defined_from(function);

  // Ninja predefines the console pool with depth 1, and the build files of
  // all toolchains share it, so only one definition in one place matches it.
  if (label.name() == "console") {
    const Settings* settings = scope->settings();
    if (settings->toolchain_label() != settings->default_toolchain_label()) {
      *err = Err(function,
                 "\"console\" pool must be defined only in the default "
                 "toolchain.");
      return Value();
    }
    const Label& root_target = settings->build_settings()->root_target_label();
    SourceDir root_dir =
        root_target.is_null() ? SourceDir("//") : root_target.dir();
    if (label.dir() != root_dir) {
      *err = Err(function, "\"console\" pool must be defined in the root //.");
      return Value();
    }
    if (depth->int_value() != 1) {
      *err = Err(*depth, "\"console\" pool must have depth 1.");
      return Value();
    }
  }

  pool->set_depth(depth->int_value());

  ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function, "Can't define a pool in this context.");
    return Value();
  }
  collector->push_back(std::move(pool));
  return Value();
}

Value RunToolchain(Scope* scope, const FunctionNode* function,
                   const std::vector<Value>& args, const BlockNode* block,
                   Err* err) {
  NonNestableBlock non_nestable(scope, function, "toolchain");
  if (!non_nestable.Enter(err)) return Value();
  if (!EnsureNotProcessingImport(function, scope, err) ||
      !EnsureNotProcessingBuildConfig(function, scope, err) ||
      !EnsureSingleStringArgument(function, args, err)) {
    return Value();
  }

  Label label(scope->GetSourceDir(), args[0].string_value());
  LogDefinition("Defining toolchain", label, false);

  auto toolchain = std::make_unique<Toolchain>(scope->settings(), label,
                                               scope->build_dependency_files());
  toolchain->set_defined_from(function);
  toolchain->visibility().SetPublic();

  // tool() finds the toolchain being defined through this property.
  Scope block_scope(scope);
  block_scope.SetOpaqueProperty(&kToolchainPropertyKey, toolchain.get());
  block->Evaluate(&block_scope, err);
  block_scope.SetOpaqueProperty(&kToolchainPropertyKey, nullptr);
  if (err->has_error()) return Value();

  const Settings* settings = scope->settings();
  if (const Value* deps = block_scope.LookupValue("deps", true)) {
    if (!ExtractListOfLabels(
            settings->build_settings(), *deps, block_scope.GetSourceDir(),
            settings->toolchain_label(), &toolchain->deps(), err)) {
      return Value();
    }
  }

  if (const Value* toolchain_args =
          block_scope.LookupValue("toolchain_args", true)) {
    if (!toolchain_args->CheckType(ValueType::kScope, err)) return Value();
    // Only what the scope sets itself; the values it can see from the
    // enclosing scopes are not arguments.
    toolchain->args() = toolchain_args->scope_value()->GetOwnValues();
  }

  if (const Value* propagates =
          block_scope.LookupValue("propagates_configs", true)) {
    if (!propagates->CheckType(ValueType::kBoolean, err)) return Value();
    toolchain->set_propagates_configs(propagates->boolean_value());
  }

  if (!block_scope.ReportUnusedValue(err)) return Value();

  toolchain->ToolchainSetupComplete();

  ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function, "Can't define a toolchain in this context.");
    return Value();
  }
  collector->push_back(std::move(toolchain));
  return Value();
}

Value RunTool(Scope* scope, const FunctionNode* function,
              const std::vector<Value>& args, const BlockNode* block,
              Err* err) {
  auto* toolchain =
      static_cast<Toolchain*>(scope->GetProperty(&kToolchainPropertyKey));
  if (!toolchain) {
    *err = Err(function->function(), "tool() called outside of toolchain().",
               "The tool() function can only be used inside a toolchain() "
               "definition.");
    return Value();
  }
  if (!EnsureSingleStringArgument(function, args, err)) return Value();

  Scope block_scope(scope);
  block->Evaluate(&block_scope, err);
  if (err->has_error()) return Value();

  std::unique_ptr<Tool> tool = Tool::CreateTool(
      function, args[0].string_value(), &block_scope, toolchain, err);
  if (!tool) return Value();
  tool->set_defined_from(function);
  toolchain->SetTool(std::move(tool));

  // The tool stays stored: the error fails the file, which discards it.
  block_scope.ReportUnusedValue(err);
  return Value();
}

Value RunSetDefaultToolchain(Scope* scope, const FunctionNode* function,
                             const std::vector<Value>& args, Err* err) {
  if (!scope->HasModeFlag(Scope::kProcessingBuildConfigFlag)) {
    *err = Err(function->function(), "Must be called from build config.",
               "set_default_toolchain can only be called from the build "
               "configuration file.");
    return Value();
  }

  // Only the default toolchain's run of the build config offers the label;
  // every other run ignores the call, arguments and all.
  auto* default_toolchain =
      static_cast<Label*>(scope->GetProperty(&kDefaultToolchainPropertyKey));
  if (!default_toolchain) return Value();

  if (!EnsureSingleStringArgument(function, args, err)) return Value();

  const Settings* settings = scope->settings();
  Label toolchain_label = Label::Resolve(
      scope->GetSourceDir(), settings->build_settings()->root_path(),
      settings->toolchain_label(), args[0], err);
  if (!toolchain_label.is_null()) *default_toolchain = toolchain_label;
  return Value();
}
