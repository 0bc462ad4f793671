/*
 * Checks both ways a node's value is obtained: an identifier is pointed at where it is stored, and
 * another node is evaluated into the ref itself. Variables are made by running short sources in
 * the fixture's scope. Failures are compared as whole texts, so the marked place is checked along
 * with the message.
 */
#include "lang/node_value_ref.h"

#include <gtest/gtest.h>

#include "lang/err.h"
#include "lang/evaluation_test_util.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"

namespace {

using NodeValueRefTest = EvaluationTest;

TEST_F(NodeValueRefTest, IdentifierPointsAtTheStoredValue) {
  // The variable lives in the containing scope, so the lookup has to climb and still yield the
  // stored value, not a copy.
  Scope inner(scope());
  ASSERT_EQ("", Run("x = [1, 2]"));
  const ParseNode* node = ParseExpressionText("x");
  NodeValueRef ref;
  Err err;
  ASSERT_TRUE(ref.Evaluate(&inner, node, ValueType::kList, &err));
  EXPECT_EQ(&scope()->FindOwnValue("x")->value, ref.pointer);
  EXPECT_EQ(ref.pointer, &ref.value());
  EXPECT_TRUE(scope()->FindOwnValue("x")->used);
  // Unlike IdentifierNode::Evaluate(), no declare_args() check.
  EXPECT_EQ(0, functions().guard_calls);
}

TEST_F(NodeValueRefTest, OtherNodesAreEvaluated) {
  const ParseNode* node = ParseExpressionText("1 + 2");
  NodeValueRef ref;
  Err err;
  ASSERT_TRUE(ref.Evaluate(scope(), node, ValueType::kInteger, &err));
  // With a null pointer, value() falls back to the owned result.
  EXPECT_EQ(nullptr, ref.pointer);
  EXPECT_EQ(3, ref.value().int_value());
}

TEST_F(NodeValueRefTest, Errors) {
  ASSERT_EQ("", Run("x = 1"));
  struct Case {
    const char* source;
    ValueType want;
    const char* expected;
  };
  static const Case kCases[] = {
      {"y", ValueType::kString,
       "Undefined identifier\n"
       "y\n"
       "^\n"},
      // Placed at the argument, not at the "1" the value came from.
      {"[ x ]", ValueType::kScope,
       "This is not a scope.\n"
       "[ x ]\n"
       "^---\n"
       "Instead I see a list = [1]\n"},
      {"z + 1", ValueType::kInteger,
       "Undefined identifier\n"
       "z + 1\n"
       "^\n"},
  };
  for (const Case& c : kCases) {
    const ParseNode* node = ParseExpressionText(c.source);
    // A new ref for each case: Evaluate() does not reset the pointer, and value() prefers it over
    // the owned result.
    NodeValueRef ref;
    Err err;
    EXPECT_FALSE(ref.Evaluate(scope(), node, c.want, &err)) << c.source;
    EXPECT_EQ(c.expected, Describe(err)) << c.source;
  }

  // An identifier of the wrong type is placed at the identifier too.
  const ParseNode* x = ParseExpressionText("\n  x\n");
  // The text opens with a line break, so the excerpt has to show the second line.
  NodeValueRef ref;
  Err err;
  EXPECT_FALSE(ref.Evaluate(scope(), x, ValueType::kString, &err));
  EXPECT_EQ(
      "This is not a string.\n"
      "  x\n"
      "  ^\n"
      "Instead I see a integer = 1\n",
      Describe(err));
}

}  // namespace
