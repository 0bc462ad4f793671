/*
 * Implements the build-language calls that define configs, pools, toolchains and tools, and the
 * one that picks the default toolchain. A config, pool or toolchain is built in a local
 * unique_ptr, filled from variables in a scope, and moved into the scope's item collector as the
 * last step, so a definition that fails earlier is never collected. A tool is not collected: while
 * a toolchain's block runs, the block's scope carries a pointer to the unfinished toolchain, and
 * the tool call stores its result there. The functions return an empty Value on success and
 * failure alike, so callers have to look at err.
 */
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
#include "model/ninja_text_check.h"
#include "model/pool.h"
#include "model/settings.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "model/value_extractors.h"
#include "model/visibility.h"
#include "run/loader.h"
#include "run/scheduler.h"

// The address of this constant is the key under which RunToolchain stores its pointer and RunTool
// looks it up. The number itself is not read here.
const int kToolchainPropertyKey = 0;

namespace {

// The label of a config or pool named `name`: the scope's directory, in the
// toolchain of the scope's settings.
Label LabelInToolchain(const Scope* scope, const std::string& name) {
  // For example, "fast" in a file of //base, run in the toolchain //build:gcc, gives
  // //base:fast(//build:gcc). The same file run in a second toolchain therefore defines a second,
  // distinct item.
  const Label& toolchain = scope->settings()->toolchain_label();
  return Label(scope->GetSourceDir(), name, toolchain.dir(), toolchain.name());
}

// Does nothing when there is no scheduler or verbose logging is off. Toolchains pass false for
// include_toolchain because their labels are built without a toolchain part.
void LogDefinition(const char* verb, const Label& label,
                   bool include_toolchain) {
  if (g_scheduler && g_scheduler->verbose_logging())
    g_scheduler->Log(verb, label.GetUserVisibleName(include_toolchain));
}

}  // namespace

// RunConfig passes its own literal "config" to the nesting guard and does not use this constant,
// so a change of name has to be made in both places. The same goes for kPool and kToolchain.
const char kConfig[] = "config";
const char kConfig_HelpShort[] = "config: Defines a configuration object.";
// The raw string is delimited by an asterisk, so quotes, parentheses and line breaks stand in the
// text as they are. Only a closing parenthesis followed by an asterisk and a quote ends it.
const char kConfig_Help[] =
    R"*(config: Defines a configuration object.

  Configuration objects group flags, defines, include directories and the
  like under a label, so that targets can share them: a target lists
  configs in "configs", "public_configs" or "all_dependent_configs", and
  their values are applied to it, or to its dependents, in a fixed order
  (see "qb help configs").

  A config is declared in a build file like a target, with a name and a
  block; its label is the file's directory and that name, in the current
  toolchain. It cannot be declared inside another config, a target or a
  template block, nor at the top level of an imported file.

  Configs are only applied, never built: a config no target uses costs
  nothing.

Variables valid in a config definition

  Flags: arflags, asmflags, cflags, cflags_c, cflags_cc, cflags_objc,
         cflags_objcc, defines, include_dirs, inputs, ldflags, lib_dirs,
         libs, precompiled_header, precompiled_source, rustenv, rustflags,
         externs, framework_dirs, frameworks
  Nested configs: configs
  Visibility: visibility

Variables on a target used to apply configs

  all_dependent_configs, configs, public_configs

Example

  config("myconfig") {
    include_dirs = [ "include/common" ]
    defines = [ "USE_FAST_PATHS" ]
  }

  executable("app") {
    configs = [ ":myconfig" ]
  }
)*";

const char kPool[] = "pool";
const char kPool_HelpShort[] = "pool: Defines a pool object.";
// The example has a label whose closing parenthesis is followed directly by a quote. That pair
// would end a raw string with no delimiter, so the asterisk has to stay.
const char kPool_Help[] =
    R"*(pool: Defines a pool object.

  A pool limits how many build steps that use it Ninja runs at the same
  time, whatever the -j value Ninja was given: a step that needs much
  memory, or holds a licence or a device, can use a pool of a small depth.
  Action targets name a pool with "pool" (see "qb help pool" for the
  variable); tools name one with their own "pool" variable.

  A pool is declared like a target, with a name and a block, and its label
  is the file's directory and that name. It cannot be declared at the top
  level of an imported file. A pool is defined per toolchain; the Ninja
  name of a pool outside the default toolchain carries the toolchain's
  name.

  The pool named "console" is Ninja's own: steps in it get the terminal
  and run one at a time. It may be declared only in the default toolchain,
  in the root directory, and only with a depth of 1.

Variables

  depth*
      The number of steps that may run at once, an integer of 0 or more; 0
      means no limit.
  * = required

Example

  if (current_toolchain == default_toolchain) {
    pool("link_pool") {
      depth = 1
    }
  }

  toolchain("toolchain") {
    tool("link") {
      command = "..."
      pool = ":link_pool($default_toolchain)"
    }
  }
)*";

const char kToolchain[] = "toolchain";
const char kToolchain_HelpShort[] = "toolchain: Defines a toolchain.";
// Of the variables described here, RunToolchain itself reads deps, propagates_configs and
// toolchain_args. A new one needs its own lookup there, ahead of the check for unused values.
const char kToolchain_Help[] =
    R"*(toolchain: Defines a toolchain.

  A toolchain is a set of commands and build flags used to compile the
  source code. Its block defines tools with tool() (see "qb help tool"),
  one for each kind of build step, and sets the variables below.

  The label of a toolchain is the directory of its file and its name. A
  toolchain cannot be defined in the build config or at the top level of
  an imported file, nor inside a target, config or template block.

Functions and variables

  tool()
      Defines one tool of the toolchain; see "qb help tool".

  deps [label list]
      Targets that must be built before any target of this toolchain runs
      its tools, for example a step that unpacks the compiler. They are
      resolved in the toolchain itself.

  propagates_configs [boolean]
      When true, the public_configs and all_dependent_configs of targets in
      this toolchain also reach dependents in other toolchains. Default
      false: configs stay within their toolchain.

  toolchain_args [scope]
      Build arguments for the files that run in this toolchain. The build
      config runs once per toolchain, and each run uses these values in
      place of the build directory's arguments, so that one build can
      build for two processors or systems at once; usually they set
      current_cpu and current_os (see "qb help buildargs"). Only the
      variables the scope sets itself count. The default toolchain ignores
      them: its arguments are those of the build directory.

How toolchains are used

  The build config names the default toolchain with set_default_toolchain().
  Targets declared in the default toolchain are generated, and so is
  everything they depend on. A dependency on a label with a toolchain part,
  such as "//tools:gen(//build/toolchain:host)", loads the file of that
  label in that toolchain, which runs the build config again with that
  toolchain's toolchain_args first. A dependency without a toolchain part
  stays in the toolchain of the target that depends.

  Inside a build file, current_toolchain says which toolchain the file
  runs in and default_toolchain which one is the default.

Example

  toolchain("host") {
    tool("cc") {
      command = "gcc {{defines}} {{include_dirs}} {{cflags}} {{cflags_c}} -c {{source}} -o {{output}}"
      outputs = [ "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o" ]
      description = "CC {{output}}"
    }
    tool("stamp") {
      command = "touch {{output}}"
      description = "STAMP {{output}}"
    }

    toolchain_args = {
      current_cpu = host_cpu
      current_os = host_os
    }
  }
)*";

const char kTool[] = "tool";
const char kTool_HelpShort[] = "tool: Specify arguments to a toolchain tool.";
// RunTool reads none of these variables itself; it hands the scope of the evaluated block to
// Tool::CreateTool. Changes to the tool types or variables therefore concern that function and
// this text, not RunTool.
const char kTool_Help[] =
    R"*(tool: Specify arguments to a toolchain tool.

  tool(<tool type>) { <tool variables...> }

  Defines one tool of the toolchain being defined; it may only be called
  inside a toolchain() block. The tool type says which build steps the
  tool runs, and a second tool of the same type replaces the first. Each
  tool becomes one Ninja rule in the toolchain's toolchain.ninja.

Tool types

  Compiling C-family sources, one step per source file:
    "cc" for C, "cxx" for C++, "objc" for Objective C, "objcxx" for
    Objective C++, "rc" for Windows resource files, "asm" for assembly.

  Linking, one step per target:
    "alink" makes static libraries, "solink" shared libraries,
    "solink_module" loadable modules and "link" executables.

  Other steps:
    "stamp" touches the stamp files that stand for groups, source sets and
    other targets without a file of their own; "copy" copies the files of
    copy targets; "action" holds settings for action steps (their command
    is the script); "copy_bundle_data" and "compile_xcassets" copy bundle
    files and compile asset catalogs for iOS and macOS bundles.

  Compiling Rust crates, one step per target, by crate type:
    "rust_bin", "rust_cdylib", "rust_dylib", "rust_macro", "rust_rlib" and
    "rust_staticlib".

Tool variables

  command [string with substitutions]
      Valid for: all tools except "action"
      The command line to run, with placeholders (below) that are filled
      in for each step.

  command_launcher [string]
      A program put before the command, such as a compiler cache.

  default_output_dir [string with substitutions]
      Valid for: linker tools
      The directory of the outputs when a target sets no output_dir,
      usually "{{root_out_dir}}" or "{{target_out_dir}}"; the value of
      {{output_dir}}.

  default_output_extension [string]
      Valid for: linker tools
      The extension of the outputs when a target sets no output_extension,
      the value of {{output_extension}}; empty, or beginning with a ".".

  depfile [string with substitutions]
      A file the command writes that lists the files the step read, so
      that Ninja re-runs the step when one changes. See also depsformat.

  depsformat [string]
      Valid for: compiler tools
      "gcc" (the default) when the depfile is in Makefile form, "msvc" when
      the compiler prints the included files in the form of the Microsoft
      compiler.

  description [string with substitutions]
      The line Ninja prints for each step, such as "CXX {{output}}".

  framework_switch, framework_dir_switch, lib_switch, lib_dir_switch
  [string]
      Valid for: compiler and linker tools
      The switches before each framework, framework directory, library
      and library directory, by default "-framework ", "-F", "-l" and
      "-L".

  link_output, depend_output [string with substitutions]
      Valid for: "solink" and "solink_module"
      The output that dependents link against, and the one they depend on
      for rebuilding (for example an interface file that changes only when
      the exports do). Both or neither must be set; each must be one of the
      outputs.

  outputs [list of strings with substitutions]
      Valid for: compiler and linker tools (required for linker tools)
      The files each step writes. The first output of a linker tool is the
      target's main output.

  output_prefix [string]
      Valid for: linker tools
      A prefix for the output name, such as "lib", which a target can turn
      off with output_prefix_override.

  pool [label]
      A pool (see "qb help pool") that limits how many steps of this tool
      Ninja runs at once.

  precompiled_header_type [string]
      Valid for: compiler tools
      "gcc", "msvc" or "" (none); see "qb help precompiled_header".

  restat [boolean]
      When true, Ninja checks whether the outputs actually changed after
      the step ran, and skips steps that depend only on unchanged ones.

  rspfile, rspfile_content [string with substitutions]
      A response file that Ninja writes before the step, with the given
      content, and deletes after it; the command names it.

  runtime_outputs [list of strings with substitutions]
      Valid for: linker tools
      The outputs that are needed to run the result, when not all are (see
      "qb help runtime_deps"); each must be one of the outputs.

Placeholders

  Every tool may use the target-level placeholders {{label}},
  {{label_name}}, {{root_gen_dir}}, {{root_out_dir}}, {{target_gen_dir}},
  {{target_out_dir}}, {{target_output_name}} and {{output}}.

  Compiler tools also use {{source}}, {{source_file_part}},
  {{source_name_part}}, {{source_dir}}, {{source_out_dir}} and the flag
  placeholders {{asmflags}}, {{cflags}}, {{cflags_c}}, {{cflags_cc}},
  {{cflags_objc}}, {{cflags_objcc}}, {{defines}}, {{include_dirs}} and
  {{framework_dirs}}.

  Linker tools also use {{inputs}}, {{inputs_newline}}, {{ldflags}},
  {{libs}}, {{solibs}}, {{frameworks}}, {{output_dir}} and
  {{output_extension}}; "alink" uses {{arflags}}.

  Rust tools use {{crate_name}}, {{crate_type}}, {{rustdeps}},
  {{rustflags}}, {{rustenv}} and {{externs}}.

  Bundle tools use {{bundle_product_type}} and
  {{bundle_partial_info_plist}}; see "qb help source_expansion" for the
  {{source...}} placeholders.

Example

  toolchain("my_toolchain") {
    tool("cc") {
      command = "gcc {{source}} -c -o {{output}}"
      outputs = [ "{{source_out_dir}}/{{source_name_part}}.o" ]
      description = "CC {{source}}"
    }
    tool("link") {
      command = "g++ {{inputs}} {{ldflags}} {{libs}} -o {{output}}"
      outputs = [ "{{root_out_dir}}/{{target_output_name}}{{output_extension}}" ]
      default_output_extension = ""
      description = "LINK {{output}}"
    }
  }
)*";

const char kSetDefaultToolchain[] = "set_default_toolchain";
const char kSetDefaultToolchain_HelpShort[] =
    "set_default_toolchain: Sets the default toolchain name.";
// That the last call wins comes from RunSetDefaultToolchain overwriting the same label each time
// it resolves one.
const char kSetDefaultToolchain_Help[] =
    R"*(set_default_toolchain: Sets the default toolchain name.

  set_default_toolchain(toolchain_label)

  Names the toolchain that targets are generated in by default. It may be
  called only from the build config, and only its call in the run of the
  build config for the default toolchain counts: the build config runs
  again for every other toolchain, and there the call does nothing.

  Until the build config has finished, no other build file runs. The label
  is resolved like a dependency, and the file that defines the toolchain
  is loaded like any other build file. When the build config calls it more
  than once, the last call wins.

  See "qb help toolchain" and "qb help default_toolchain".

Example

  # In the build config:
  if (target_os == "") {
    target_os = host_os
  }
  set_default_toolchain("//build/toolchain:gcc")
)*";

// Takes no block, unlike RunToolchain: the variables are looked up directly in scope, so the
// config's block must already have been evaluated there. Flags go into the config's own values,
// while nested configs are kept as a separate list of labels.
Value RunConfig(const FunctionNode* function, const std::vector<Value>& args,
                Scope* scope, Err* err) {
  // The guard has to be a named local so that it lives until the function returns; a temporary
  // would be gone before the definition is finished.
  NonNestableBlock non_nestable(scope, function, "config");
  if (!non_nestable.Enter(err)) return Value();
  // This must come before args[0] is read below, since the argument list may be empty or hold
  // another type. The checks short-circuit, so err keeps the first failure.
  if (!EnsureSingleStringArgument(function, args, err) ||
      !EnsureNotProcessingImport(function, scope, err)) {
    return Value();
  }

  Label label = LabelInToolchain(scope, args[0].string_value());
  // Logged before the variables are checked, so a verbose log also names definitions that fail
  // further down.
  LogDefinition("Defining config", label, true);

  // Until the final move the unique_ptr is the sole owner, so each early return below destroys the
  // partly filled config.
  auto config = std::make_unique<Config>(scope->settings(), label,
                                         scope->build_dependency_files());
  config->set_defined_from(function);
  if (!Visibility::Set(config.get(), scope, err)) return Value();

  // The generator writes straight into the config's own values through this pointer, so the config
  // must stay alive while it runs.
  ConfigValuesGenerator generator(&config->own_values(), scope,
                                  scope->GetSourceDir(), err);
  // Run's outcome is read from err rather than from a result, so the check that follows must stay
  // next to it; without it a config with bad flags would go on to be collected.
  generator.Run();
  if (err->has_error()) return Value();

  // Nested configs are optional, and the list is left as it was when the variable is absent.
  // Labels are resolved against the scope's directory and current toolchain: ":warnings" in //base
  // under //build:gcc means //base:warnings(//build:gcc).
  if (const Value* configs = scope->LookupValue("configs", true)) {
    if (!ExtractListOfUniqueConfigLabels(scope->settings()->build_settings(),
                                         *configs, scope->GetSourceDir(),
                                         scope->settings()->toolchain_label(),
                                         &config->configs(), err)) {
      return Value();
    }
  }

  // Not every scope can take definitions; one that cannot has no collector. Without this check the
  // push below would go through a null pointer.
  ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function, "Can't define a config in this context.");
    return Value();
  }
  // Ownership passes to the collector and the local pointer becomes null, so anything that still
  // has to be set on the config must be set before this line.
  collector->push_back(std::move(config));
  return Value();
}

// Follows the same course as RunConfig, also reading from a scope in which the block has already
// run. Every check on depth, including the stricter ones for the console pool, comes before the
// pool is given its depth and collected.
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

  // There is no default: a missing depth is an error, even though 0 is accepted as a value.
  const Value* depth = scope->LookupValue("depth", true);
  if (!depth) {
    *err = Err(function, "Can't define a pool without depth.");
    return Value();
  }
  // The type has to be settled before int_value() is used; a depth written as the string "4" stops
  // here.
  if (!depth->CheckType(ValueType::kInteger, err)) return Value();
  // A depth of 0 passes and -1 fails. The error is built from the value rather than the call, so
  // it refers to the depth that was given.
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
    // The file may run once per toolchain, and this comparison rejects the definition in each run
    // but the default one. That is why build files wrap such a pool in a condition on
    // current_toolchain.
    if (settings->toolchain_label() != settings->default_toolchain_label()) {
      *err = Err(function,
                 "\"console\" pool must be defined only in the default "
                 "toolchain.");
      return Value();
    }
    const Label& root_target = settings->build_settings()->root_target_label();
    // The required directory follows the root target when one is set. With no root target it is
    // //, and with a root target in //app a console pool in // is refused while one in //app
    // passes.
    SourceDir root_dir =
        root_target.is_null() ? SourceDir("//") : root_target.dir();
    if (label.dir() != root_dir) {
      *err = Err(function, "\"console\" pool must be defined in the root //.");
      return Value();
    }
    // The general check above has already let through 0 and any positive number; here 0 and 2 both
    // fail, because the definition has to agree with Ninja's own.
    if (depth->int_value() != 1) {
      *err = Err(*depth, "\"console\" pool must have depth 1.");
      return Value();
    }
  }

  pool->set_depth(depth->int_value());

  // A missing collector is noticed only after all the other checks, so a faulty depth is reported
  // in preference to a wrong context.
  ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function, "Can't define a pool in this context.");
    return Value();
  }
  collector->push_back(std::move(pool));
  return Value();
}

// Evaluates the block itself, since the tool() calls inside it need a toolchain to store into
// while they run. The order is fixed: evaluate the block, read the remaining variables, check for
// unused ones, complete the setup, then hand the toolchain over.
Value RunToolchain(Scope* scope, const FunctionNode* function,
                   const std::vector<Value>& args, const BlockNode* block,
                   Err* err) {
  NonNestableBlock non_nestable(scope, function, "toolchain");
  if (!non_nestable.Enter(err)) return Value();
  // As in RunConfig, the argument check has to pass before args[0] is touched. Here it comes last,
  // so a call in an import or in the build config is reported as misplaced whatever its arguments
  // are.
  if (!EnsureNotProcessingImport(function, scope, err) ||
      !EnsureNotProcessingBuildConfig(function, scope, err) ||
      !EnsureSingleStringArgument(function, args, err)) {
    return Value();
  }

  // The name of a toolchain is the directory of its outputs.
  if (!CheckNinjaValue(args[0], NinjaTextUse::Path, err)) return Value();
  // LabelInToolchain is not used, because a toolchain does not itself belong to a toolchain. The
  // name "gcc" in //build/toolchain gives //build/toolchain:gcc, whichever toolchain the file is
  // running in.
  Label label(scope->GetSourceDir(), args[0].string_value());
  LogDefinition("Defining toolchain", label, false);

  auto toolchain = std::make_unique<Toolchain>(scope->settings(), label,
                                               scope->build_dependency_files());
  toolchain->set_defined_from(function);
  // Unlike a config, a toolchain takes no visibility from the scope; it is made public outright.
  toolchain->visibility().SetPublic();

  // tool() finds the toolchain being defined through this property.
  Scope block_scope(scope);
  // The property holds a plain pointer and the unique_ptr above keeps ownership. It goes on the
  // block's scope, not the enclosing one, so tool() calls elsewhere in the file do not see it.
  block_scope.SetOpaqueProperty(&kToolchainPropertyKey, toolchain.get());
  block->Evaluate(&block_scope, err);
  // Cleared before err is examined, so that a failed block too leaves no pointer to a toolchain
  // that the return below destroys.
  block_scope.SetOpaqueProperty(&kToolchainPropertyKey, nullptr);
  if (err->has_error()) return Value();

  const Settings* settings = scope->settings();
  // This and the two lookups below use block_scope, because the block's assignments were made
  // there and not in scope. All three variables are optional, and an absent one leaves the
  // toolchain's initial setting alone.
  if (const Value* deps = block_scope.LookupValue("deps", true)) {
    if (!ExtractListOfLabels(
            settings->build_settings(), *deps, block_scope.GetSourceDir(),
            settings->toolchain_label(), &toolchain->deps(), err)) {
      return Value();
    }
  }

  // Suppose the file sets current_cpu at its top level and the block has toolchain_args = {
  // current_os = "linux" }. Then only current_os becomes an argument, although current_cpu can be
  // seen from inside that scope.
  if (const Value* toolchain_args =
          block_scope.LookupValue("toolchain_args", true)) {
    if (!toolchain_args->CheckType(ValueType::kScope, err)) return Value();
    // Only what the scope sets itself; the values it can see from the
    // enclosing scopes are not arguments.
    toolchain->args() = toolchain_args->scope_value()->GetOwnValues();
  }

  if (const Value* propagates =
          block_scope.LookupValue("propagates_configs", true)) {
    // Only a real boolean is accepted: the string "true" or the number 1 is an error and is not
    // converted.
    if (!propagates->CheckType(ValueType::kBoolean, err)) return Value();
    toolchain->set_propagates_configs(propagates->boolean_value());
  }

  // Must stay after the three lookups above, since those are what use the variables. A misspelled
  // name such as "dep" is used by nothing and ends the definition here.
  if (!block_scope.ReportUnusedValue(err)) return Value();

  // By now the block has run and the property is cleared, so no further tool() call can add to
  // this toolchain. Code that changes its tools or arguments belongs above this line.
  toolchain->ToolchainSetupComplete();

  ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function, "Can't define a toolchain in this context.");
    return Value();
  }
  // The local pointer is null after the move, and the collector owns the toolchain together with
  // the tools stored in it.
  collector->push_back(std::move(toolchain));
  return Value();
}

// Runs within the block evaluation started by RunToolchain and adds to the toolchain found there,
// without owning it. A tool has no label of its own and does not go to the collector; it lives and
// dies with its toolchain.
Value RunTool(Scope* scope, const FunctionNode* function,
              const std::vector<Value>& args, const BlockNode* block,
              Err* err) {
  // The cast is valid only because RunToolchain stored a Toolchain pointer under this same key.
  // Nothing checks the type, so another kind of object must not be stored under it.
  auto* toolchain =
      static_cast<Toolchain*>(scope->GetProperty(&kToolchainPropertyKey));
  // The pointer is null both where no toolchain block encloses the call and once RunToolchain has
  // cleared the property.
  if (!toolchain) {
    *err = Err(function->function(), "tool() called outside of toolchain().",
               "The tool() function can only be used inside a toolchain() "
               "definition.");
    return Value();
  }
  // Checked before the block runs, so a call with a bad tool type argument has none of its block's
  // effects or errors.
  if (!EnsureSingleStringArgument(function, args, err)) return Value();

  // Each tool gets a scope of its own, nested in the toolchain's block. A command set for "cc" is
  // thus not seen by "link", while a variable set in the toolchain block can be shared by both.
  Scope block_scope(scope);
  block->Evaluate(&block_scope, err);
  if (err->has_error()) return Value();

  // The tool's variables are read from block_scope here, which is why the block has to be
  // evaluated first and an error in it has to stop the function before this point.
  std::unique_ptr<Tool> tool = Tool::CreateTool(
      function, args[0].string_value(), &block_scope, toolchain, err);
  if (!tool) return Value();
  // The origin is recorded before the move on the next line, after which the local pointer is
  // null.
  tool->set_defined_from(function);
  toolchain->SetTool(std::move(tool));

  // The tool stays stored: the error fails the file, which discards it.
  block_scope.ReportUnusedValue(err);
  return Value();
}

// Returns its result through a Label that the scope points to, not through the Value. There are
// two separate conditions: outside the build config the call is an error, whereas in a build
// config run that offers no label it is silently skipped.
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
  // No error is set here, since the same build config text runs for other toolchains too and
  // failing would break each of those runs.
  if (!default_toolchain) return Value();

  if (!EnsureSingleStringArgument(function, args, err)) return Value();

  // The argument is resolved relative to the directory of the build config, so both ":gcc" and a
  // full label such as "//build/toolchain:gcc" can be written.
  const Settings* settings = scope->settings();
  Label toolchain_label = Label::Resolve(
      scope->GetSourceDir(), settings->build_settings()->root_path(),
      settings->toolchain_label(), args[0], err);
  // A label that did not resolve is not written, so the value from an earlier call is kept.
  // Otherwise each call replaces the one before: after "//tc:a" and then "//tc:b", the default is
  // //tc:b.
  if (!toolchain_label.is_null()) *default_toolchain = toolchain_label;
  return Value();
}
