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

TEST(WriteEscapedVariableLineTest, EscapesForCommand) {
  std::ostringstream out;
  WriteEscapedVariableLine("crate_name", "a b$c", out);
  EXPECT_EQ("crate_name = a\\$ b\\$$c\n", out.str());
}

}  // namespace
