/*
 * Checks that a group takes its deps, and that variables it does not read are reported instead of
 * being dropped silently.
 */
#include "functions/group_target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/target_generator_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

class GroupTargetGeneratorTest : public TargetGeneratorTest {};

TEST_F(GroupTargetGeneratorTest, ReadsOnlyTheCommonVariables) {
  ASSERT_EQ("", RunFile("group(\"g\") {\n  deps = [ \":a\", \"//b\" ]\n}"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::Group, t->output_type());
  EXPECT_EQ(2u, t->private_deps().size());

  // A group has no sources or outputs, so setting them has no effect.
  EXPECT_EQ("2:13: Assignment had no effect.",
            RunFile("group(\"g\") {\n  sources = [ \"a.cc\" ]\n}"));
  // Both names have seven letters, so two spaces, the name and " = " fill twelve columns and the
  // list starts at 13.
  EXPECT_EQ("2:13: Assignment had no effect.",
            RunFile("group(\"g\") {\n  outputs = [ \"//out/Debug/a\" ]\n}"));
}

}  // namespace
