#ifndef MODEL_TEST_WITH_SCOPE_H_
#define MODEL_TEST_WITH_SCOPE_H_

// Support for unit tests of the build graph model: a run's settings with a
// default toolchain that has a small set of gcc-like tools, and helpers to
// make targets and dependency entries by hand. Included by tests only.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "lang/err.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/c_tool.h"
#include "model/general_tool.h"
#include "model/label.h"
#include "model/rust_tool.h"
#include "model/settings.h"
#include "model/substitution_list.h"
#include "model/substitution_pattern.h"
#include "model/target.h"
#include "model/toolchain.h"
#include "model/value_extractors.h"

// The pattern `text`; a parse failure fails the current test.
inline SubstitutionPattern ParseTestPattern(std::string_view text) {
  SubstitutionPattern pattern;
  Err err;
  EXPECT_TRUE(pattern.Parse(text, nullptr, &err))
      << text << ": " << err.message();
  return pattern;
}

// The list of patterns `texts`; a parse failure fails the current test.
inline SubstitutionList ParseTestList(
    std::initializer_list<std::string_view> texts) {
  Value list(nullptr, ValueType::kList);
  for (std::string_view text : texts)
    list.list_value().push_back(Value(nullptr, std::string(text)));
  SubstitutionList result;
  Err err;
  EXPECT_TRUE(result.Parse(list, &err)) << err.message();
  return result;
}

// A dependency entry for the resolved `target`.
inline LabelTargetPair TestDep(const Target* target) {
  LabelTargetPair pair(target->label());
  pair.ptr = target;
  return pair;
}

// A build directory "//out/Debug/" below the source root "/src", the
// Settings of the default toolchain "//toolchain:default" and that
// toolchain, whose tools are set up by SetUpToolchain(). scope() is a build
// file's scope in that toolchain.
class TestWithScope {
 public:
  TestWithScope()
      : settings_(InitBuildSettings(&build_settings_), std::string_view()),
        toolchain_(&settings_, Label(SourceDir("//toolchain/"), "default"), {}),
        scope_(&settings_) {
    settings_.set_toolchain_label(toolchain_.label());
    settings_.set_default_toolchain_label(toolchain_.label());
    toolchain_.visibility().SetPublic();
    SetUpToolchain(&toolchain_);
    toolchain_.ToolchainSetupComplete();
  }

  TestWithScope(const TestWithScope&) = delete;
  TestWithScope& operator=(const TestWithScope&) = delete;

  BuildSettings* build_settings() { return &build_settings_; }
  const BuildSettings* build_settings() const { return &build_settings_; }
  Settings* settings() { return &settings_; }
  const Settings* settings() const { return &settings_; }
  Toolchain* toolchain() { return &toolchain_; }
  const Toolchain* toolchain() const { return &toolchain_; }
  const Label& toolchain_label() const { return toolchain_.label(); }
  Scope* scope() { return &scope_; }

  // A label in the default toolchain.
  Label MakeLabel(std::string_view dir, std::string_view name) const {
    return Label(SourceDir(dir), name, toolchain_.label().dir(),
                 toolchain_.label().name());
  }

  // A public target of `type` in `dir` ("//foo/") named `name`, defined in
  // these settings; its toolchain is not set yet.
  std::unique_ptr<Target> MakeTarget(std::string_view dir,
                                     std::string_view name,
                                     OutputType type) const {
    auto target = std::make_unique<Target>(&settings_, MakeLabel(dir, name),
                                           std::set<SourceFile>());
    target->set_output_type(type);
    target->visibility().SetPublic();
    return target;
  }

  // Resolves `target` in the default toolchain as the builder would once
  // its dependencies are; a failure fails the current test.
  void ResolveTarget(Target* target) {
    Err err;
    ASSERT_TRUE(target->SetToolchain(&toolchain_, &err)) << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // Fills `toolchain` with every tool: compilers writing
  // "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o",
  // "alink" writing "{{target_out_dir}}/{{target_output_name}}.a" with
  // prefix "lib", "solink" and "solink_module" writing
  // "{{root_out_dir}}/{{target_output_name}}{{output_extension}}" with
  // prefix "lib" and extension ".so", "link" writing
  // "{{root_out_dir}}/{{target_output_name}}", the general tools, and the
  // Rust tools writing "{{target_out_dir}}/{{crate_name}}{{output_extension}}"
  // with "lib" prefixes where rustc uses them.
  static void SetUpToolchain(Toolchain* toolchain) {
    const char* kCompilers[] = {Tool::kToolCc,   Tool::kToolCxx,
                                Tool::kToolObjC, Tool::kToolObjCxx,
                                Tool::kToolRc,   Tool::kToolAsm};
    for (const char* name : kCompilers) {
      auto tool = std::make_unique<CTool>(name);
      SetCommandForTool(std::string(name) +
                            " {{source}} {{cflags}} {{defines}} "
                            "{{include_dirs}} -o {{output}}",
                        tool.get());
      tool->set_outputs(ParseTestList(
          {"{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}"
           ".o"}));
      toolchain->SetTool(std::move(tool));
    }

    auto alink = std::make_unique<CTool>(Tool::kToolAlink);
    SetCommandForTool("ar {{output}} {{source}}", alink.get());
    alink->set_output_prefix("lib");
    alink->set_outputs(
        ParseTestList({"{{target_out_dir}}/{{target_output_name}}.a"}));
    toolchain->SetTool(std::move(alink));

    for (const char* name : {Tool::kToolSolink, Tool::kToolSolinkModule}) {
      auto tool = std::make_unique<CTool>(name);
      SetCommandForTool(
          "ld -shared -o {{target_output_name}}.so {{inputs}} "
          "{{ldflags}} {{libs}}",
          tool.get());
      tool->set_output_prefix("lib");
      tool->set_default_output_extension(".so");
      tool->set_outputs(ParseTestList(
          {"{{root_out_dir}}/{{target_output_name}}{{output_extension}}"}));
      toolchain->SetTool(std::move(tool));
    }

    auto link = std::make_unique<CTool>(Tool::kToolLink);
    SetCommandForTool(
        "ld -o {{target_output_name}} {{source}} {{ldflags}} "
        "{{libs}}",
        link.get());
    link->set_outputs(
        ParseTestList({"{{root_out_dir}}/{{target_output_name}}"}));
    toolchain->SetTool(std::move(link));

    struct GeneralToolCommand {
      const char* name;
      const char* command;
    };
    const GeneralToolCommand kGeneral[] = {
        {Tool::kToolStamp, "touch {{output}}"},
        {Tool::kToolCopy, "cp {{source}} {{output}}"},
        {Tool::kToolCopyBundleData, "cp {{source}} {{output}}"},
        {Tool::kToolCompileXCAssets, "touch {{output}}"},
        {Tool::kToolAction, "{{output}}"},
    };
    for (const GeneralToolCommand& general : kGeneral) {
      auto tool = std::make_unique<GeneralTool>(general.name);
      SetCommandForTool(general.command, tool.get());
      toolchain->SetTool(std::move(tool));
    }

    struct RustToolOutput {
      const char* name;
      const char* prefix;
      const char* extension;
    };
    const RustToolOutput kRust[] = {
        {Tool::kToolRustBin, "", ""},
        {Tool::kToolRustCdylib, "lib", ".so"},
        {Tool::kToolRustDylib, "lib", ".so"},
        {Tool::kToolRustMacro, "lib", ".so"},
        {Tool::kToolRustRlib, "lib", ".rlib"},
        {Tool::kToolRustStaticlib, "lib", ".a"},
    };
    for (const RustToolOutput& rust : kRust) {
      auto tool = std::make_unique<RustTool>(rust.name);
      SetCommandForTool(
          "rustc --crate-name {{crate_name}} {{source}} -o "
          "{{output}}",
          tool.get());
      tool->set_output_prefix(rust.prefix);
      tool->set_default_output_extension(rust.extension);
      tool->set_outputs(ParseTestList(
          {"{{target_out_dir}}/{{crate_name}}{{output_extension}}"}));
      toolchain->SetTool(std::move(tool));
    }
  }

  // Parses `command` as the command of `tool`.
  static void SetCommandForTool(const std::string& command, Tool* tool) {
    tool->set_command(ParseTestPattern(command));
  }

 private:
  static const BuildSettings* InitBuildSettings(BuildSettings* settings) {
    settings->set_root_path("/src");
    settings->set_build_dir(SourceDir("//out/Debug/"));
    return settings;
  }

  BuildSettings build_settings_;
  Settings settings_;
  Toolchain toolchain_;
  Scope scope_;
};

#endif  // MODEL_TEST_WITH_SCOPE_H_
