/*
 * Checks a toolchain's table of tools and the state around it: how tools are looked up, replaced
 * and walked, which substitutions their commands require, and what a toolchain without tools
 * answers. Tests build tools with MakeTool(), give them commands through Pattern() where the test
 * needs one, and hand them to the fixture's toolchain with SetTool(). ToolchainSetupComplete()
 * comes after the tools are set and before the walk or the required types are read.
 */
#include "model/toolchain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "model/c_tool.h"
#include "model/general_tool.h"
#include "model/label.h"
#include "model/rust_tool.h"

namespace {

// A tool of the kind its name belongs to.
std::unique_ptr<Tool> MakeTool(const char* name) {
  for (const char* c_name :
       {Tool::kToolCc, Tool::kToolCxx, Tool::kToolObjC, Tool::kToolObjCxx,
        Tool::kToolRc, Tool::kToolAsm, Tool::kToolAlink, Tool::kToolSolink,
        Tool::kToolSolinkModule, Tool::kToolLink}) {
    // Both sides are const char*, so this compares addresses. Callers must pass the Tool constant
    // itself; a copy with the same text would match neither loop and come back as a GeneralTool.
    if (name == c_name) return std::make_unique<CTool>(name);
  }
  for (const char* rust_name :
       {Tool::kToolRustBin, Tool::kToolRustCdylib, Tool::kToolRustDylib,
        Tool::kToolRustMacro, Tool::kToolRustRlib, Tool::kToolRustStaticlib}) {
    if (name == rust_name) return std::make_unique<RustTool>(name);
  }
  return std::make_unique<GeneralTool>(name);
}

// A failed parse is reported with its text but doesn't stop the test, because EXPECT_TRUE is
// non-fatal; the caller then gets the pattern as Parse() left it.
SubstitutionPattern Pattern(const char* text) {
  SubstitutionPattern pattern;
  Err err;
  EXPECT_TRUE(pattern.Parse(text, nullptr, &err)) << text;
  return pattern;
}

class ToolchainTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no tools or setup state carry over from one
  // test to the next.
  Toolchain toolchain_{nullptr, Label(SourceDir("//tc/"), "gcc"), {}};
};

TEST_F(ToolchainTest, ToolsAreWalkedInRuleOrder) {
  // Defined in alphabetical order, walked in the fixed order.
  const char* kDefined[] = {
      Tool::kToolAction,
      Tool::kToolAlink,
      Tool::kToolAsm,
      Tool::kToolCc,
      Tool::kToolCompileXCAssets,
      Tool::kToolCopy,
      Tool::kToolCopyBundleData,
      Tool::kToolCxx,
      Tool::kToolLink,
      Tool::kToolObjC,
      Tool::kToolObjCxx,
      Tool::kToolRc,
      Tool::kToolRustBin,
      Tool::kToolRustCdylib,
      Tool::kToolRustDylib,
      Tool::kToolRustMacro,
      Tool::kToolRustRlib,
      Tool::kToolRustStaticlib,
      Tool::kToolSolink,
      Tool::kToolSolinkModule,
      Tool::kToolStamp,
  };
  for (const char* name : kDefined) toolchain_.SetTool(MakeTool(name));
  toolchain_.ToolchainSetupComplete();

  std::vector<std::string> walked;
  // The walk uses a const toolchain, while the size check below calls GetTools() on the non-const
  // member, so both ways of calling are exercised.
  for (const Tool* tool : std::as_const(toolchain_).GetTools())
    walked.push_back(tool->name());
  const std::vector<std::string> kExpected = {
      "solink",
      "copy_bundle_data",
      "alink",
      "rust_staticlib",
      "stamp",
      "link",
      "rc",
      "objc",
      "rust_dylib",
      "cxx",
      "rust_cdylib",
      "rust_bin",
      "rust_rlib",
      "solink_module",
      "compile_xcassets",
      "rust_macro",
      "cc",
      "asm",
      "objcxx",
      "action",
      "copy",
  };
  EXPECT_EQ(kExpected, walked);
  EXPECT_EQ(kExpected.size(), toolchain_.GetTools().size());
}

TEST_F(ToolchainTest, GetAndReplaceTools) {
  EXPECT_EQ(nullptr, toolchain_.GetTool(Tool::kToolStamp));
  std::unique_ptr<Tool> first = MakeTool(Tool::kToolStamp);
  first->set_command(Pattern("first"));
  toolchain_.SetTool(std::move(first));
  std::unique_ptr<Tool> second = MakeTool(Tool::kToolStamp);
  second->set_command(Pattern("second"));
  // Taken before the move, because `second` is null afterwards and the object can then be reached
  // just through the toolchain or this pointer.
  const Tool* second_ptr = second.get();
  toolchain_.SetTool(std::move(second));

  EXPECT_EQ(second_ptr, toolchain_.GetTool(Tool::kToolStamp));
  EXPECT_TRUE(second_ptr->complete());
  EXPECT_EQ("second", second_ptr->command().ToText());
  // Both tools carry the stamp name, so a count of one shows that the second took the place of the
  // first.
  EXPECT_EQ(1u, toolchain_.GetTools().size());
  EXPECT_EQ(nullptr, toolchain_.GetTool(Tool::kToolCopy));
  // Names are compared by identity, not by text.
  const char other_stamp[] = "stamp";
  EXPECT_EQ(nullptr, toolchain_.GetTool(other_stamp));
}

TEST_F(ToolchainTest, RequiredTypes) {
  std::unique_ptr<Tool> cc = MakeTool(Tool::kToolCc);
  cc->set_command(Pattern("cc {{cflags}}"));
  std::unique_ptr<Tool> link = MakeTool(Tool::kToolLink);
  link->set_command(Pattern("ld {{ldflags}} -o {{output}}"));
  toolchain_.SetTool(std::move(link));
  toolchain_.SetTool(std::move(cc));
  toolchain_.ToolchainSetupComplete();

  EXPECT_TRUE(toolchain_.setup_complete());
  // The union over both commands: {{cflags}} comes from cc, {{ldflags}} and {{output}} from link.
  SubstitutionTypes expected = {&CSubstitutionCFlags, &CSubstitutionLdFlags,
                                &SubstitutionOutput};
  EXPECT_EQ(expected, toolchain_.required_types());
  EXPECT_TRUE(toolchain_.UsesSubstitution(&CSubstitutionCFlags));
  EXPECT_FALSE(toolchain_.UsesSubstitution(&CSubstitutionCFlagsCc));
}

TEST_F(ToolchainTest, EmptyToolchain) {
  EXPECT_FALSE(toolchain_.setup_complete());
  toolchain_.ToolchainSetupComplete();
  EXPECT_TRUE(toolchain_.setup_complete());
  EXPECT_TRUE(toolchain_.required_types().empty());
  EXPECT_TRUE(toolchain_.GetTools().empty());
  EXPECT_FALSE(toolchain_.propagates_configs());
  EXPECT_TRUE(toolchain_.deps().empty());
  EXPECT_TRUE(toolchain_.args().empty());
  // Every item may depend on a toolchain.
  EXPECT_TRUE(toolchain_.visibility().CanSeeMe(Label(SourceDir("//a/"), "b")));
  // Asked through the base class, the toolchain cast must give back the same object and the pool
  // cast null.
  const Item* item = &toolchain_;
  EXPECT_EQ(&toolchain_, item->AsToolchain());
  EXPECT_EQ(nullptr, item->AsPool());
  Err err;
  EXPECT_TRUE(toolchain_.OnResolved(&err));
}

}  // namespace
