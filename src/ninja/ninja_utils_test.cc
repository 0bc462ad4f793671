#include "ninja/ninja_utils.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/label.h"
#include "model/settings.h"
#include "model/test_with_scope.h"

namespace {

TEST(NinjaUtilsTest, DefaultToolchainHasNoPrefixAndRootFile) {
  TestWithScope setup;
  EXPECT_EQ("", ToolchainRulePrefix(setup.settings()));
  EXPECT_EQ("//out/Debug/toolchain.ninja",
            ToolchainNinjaFilePath(setup.settings()).value());
}

TEST(NinjaUtilsTest, OtherToolchainUsesItsNameOnly) {
  TestWithScope setup;
  Settings arm(setup.build_settings(), "arm/");
  arm.set_toolchain_label(Label(SourceDir("//build/toolchain/"), "arm"));
  arm.set_default_toolchain_label(setup.toolchain_label());
  EXPECT_EQ("arm_", ToolchainRulePrefix(&arm));
  EXPECT_EQ("//out/Debug/arm/toolchain.ninja",
            ToolchainNinjaFilePath(&arm).value());

  // The directory of the toolchain's label plays no part, so a namesake
  // elsewhere gets the same file (build.ninja reports that).
  Settings other_arm(setup.build_settings(), "arm/");
  other_arm.set_toolchain_label(Label(SourceDir("//other/"), "arm"));
  other_arm.set_default_toolchain_label(setup.toolchain_label());
  EXPECT_EQ(ToolchainNinjaFilePath(&arm), ToolchainNinjaFilePath(&other_arm));
}

TEST(NinjaUtilsTest, DefaultTestComparesAllLabelParts) {
  TestWithScope setup;
  // Same directory and name, but the label carries a toolchain part.
  Settings settings(setup.build_settings(), "default/");
  const Label& def = setup.toolchain_label();
  settings.set_toolchain_label(
      Label(def.dir(), def.name(), def.dir(), def.name()));
  settings.set_default_toolchain_label(def);
  EXPECT_EQ("default_", ToolchainRulePrefix(&settings));
}

TEST(NinjaUtilsTest, RuleNameStemIsANameNinjaReads) {
  const SourceDir toolchain("//build/toolchain/");
  struct Case {
    const char* dir;
    const char* name;
    const char* stem;
  } cases[] = {
      // Ordinary names keep the bytes they always had.
      {"//foo/", "bar", "__foo_bar___build_toolchain_gcc_"},
      {"//a-b/", "c.d_e", "__a-b_c.d_e___build_toolchain_gcc_"},
      // Anything Ninja does not take in a name is written in hex.
      {"//", "a b", "___a_20b___build_toolchain_gcc_"},
      {"//", "x$y", "___x_24y___build_toolchain_gcc_"},
      {"//", "s;t=\xc3\xa9", "___s_3bt_3d_c3_a9___build_toolchain_gcc_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.stem, RuleNameStemForLabel(Label(SourceDir(c.dir), c.name,
                                                 toolchain, "gcc")));
  }
}

TEST(WriteEscapedVariableLineTest, EscapesForCommand) {
  std::ostringstream out;
  WriteEscapedVariableLine("crate_name", "a b$c", out);
  EXPECT_EQ("crate_name = a\\$ b\\$$c\n", out.str());
}

}  // namespace
