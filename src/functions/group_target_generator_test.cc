#include "functions/group_target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

// Runs build text as the file //foo/BUILD.qb of the default toolchain (build
// directory //out/Debug/) with the built-in functions installed, and keeps
// the items it defines.
class GroupTargetGeneratorTest : public EvaluationTest {
 protected:
  GroupTargetGeneratorTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
  }

  // "" on success, else "<line>:<column>: <message>" of the error, which
  // stays in err_.
  std::string RunFile(std::string_view source) {
    items_.clear();
    err_ = Err();
    const BlockNode* file = ParseFileText(source);
    if (!file) return "<parse error>";
    Scope scope(setup_.settings());
    scope.SetSourceDir(SourceDir("//foo/"));
    scope.SetItemCollector(&items_);
    file->Evaluate(&scope, &err_);
    if (!err_.has_error()) return std::string();
    return std::to_string(err_.location().line_number()) + ":" +
           std::to_string(err_.location().column_number()) + ": " +
           err_.message();
  }

  // The one item of the last run as a target; null otherwise.
  const Target* target() const {
    return items_.size() == 1 ? items_[0]->AsTarget() : nullptr;
  }

  TestWithScope setup_;
  ItemVector items_;
  Err err_;
};

TEST_F(GroupTargetGeneratorTest, ReadsOnlyTheCommonVariables) {
  ASSERT_EQ("", RunFile("group(\"g\") {\n  deps = [ \":a\", \"//b\" ]\n}"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::Group, t->output_type());
  EXPECT_EQ(2u, t->private_deps().size());

  // A group has no sources or outputs, so setting them has no effect.
  EXPECT_EQ("2:13: Assignment had no effect.",
            RunFile("group(\"g\") {\n  sources = [ \"a.cc\" ]\n}"));
  EXPECT_EQ("2:13: Assignment had no effect.",
            RunFile("group(\"g\") {\n  outputs = [ \"//out/Debug/a\" ]\n}"));
}

}  // namespace
