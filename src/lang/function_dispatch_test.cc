/*
 * Checks the process-wide dispatcher: what evaluation gets while none is installed, what
 * installing returns, and what a call hands over. The two tests that install one by hand put the
 * earlier one back at their end, because the pointer outlives them. The last test relies on the
 * fixture and its recording functions instead.
 */
#include "lang/function_dispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/evaluation_test_util.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"

namespace {

TEST(FunctionDispatchTest, WithoutDispatcherEveryFunctionIsUnknown) {
  // Null uninstalls whatever was there, so the fallback answers the call below.
  FunctionDispatcher* previous = SetFunctionDispatcher(nullptr);
  InputFile input("//a/BUILD.qb");
  input.SetContents("  foo(1) {\n}\n");
  Err err;
  std::vector<Token> tokens = Tokenizer::ReadTokens(&input, &err);
  std::unique_ptr<BlockNode> file = Parser::ParseFile(tokens, &err);
  ASSERT_TRUE(file);

  // The cast picks the constructor; a scope can also be built from a scope pointer.
  Scope scope(static_cast<const Settings*>(nullptr));
  file->Evaluate(&scope, &err);
  EXPECT_EQ("Unknown function.\n  foo(1) {\n  ^--\n", DescribeError(err));
  EXPECT_TRUE(GetFunctionDispatcher()->EnsureNotReadingFromSameDeclareArgs(
      file.get(), &scope, &scope, &err));
  SetFunctionDispatcher(previous);
}

TEST(FunctionDispatchTest, SetReturnsThePreviousDispatcher) {
  TestFunctions first;
  TestFunctions second;
  FunctionDispatcher* original = SetFunctionDispatcher(&first);
  EXPECT_EQ(&first, GetFunctionDispatcher());
  EXPECT_EQ(&first, SetFunctionDispatcher(&second));
  EXPECT_EQ(&second, GetFunctionDispatcher());
  // The test dispatchers are locals and installing does not take ownership, so the original must
  // be back before they go away.
  EXPECT_EQ(&second, SetFunctionDispatcher(original));
}

using FunctionCallTest = EvaluationTest;

TEST_F(FunctionCallTest, CallsGoToTheInstalledDispatcher) {
  const BlockNode* file = ParseFileText("x = seven()\nnothing(1, 2) {\n}\n");
  ASSERT_TRUE(file);
  Err err;
  file->Evaluate(scope(), &err);
  ASSERT_FALSE(err.has_error());
  EXPECT_EQ("7", ValueOf("x"));

  // The call is handed over whole, arguments unevaluated.
  const FunctionNode* call = file->statements()[1]->AsFunction();
  EXPECT_EQ(scope(), functions().last_scope);
  EXPECT_EQ(call, functions().last_function);
  EXPECT_EQ(call->args(), functions().last_args);
  EXPECT_EQ(call->block(), functions().last_block);

  // A call without a block hands over null, replacing the block recorded for nothing().
  EXPECT_EQ("Unknown function.\nbar()\n^--\n", Run("bar()"));
  EXPECT_EQ(nullptr, functions().last_block);
}

}  // namespace
