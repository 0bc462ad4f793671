/*
 * Runs declare_args calls as build text and checks the three places where their effect shows: the
 * variables of the calling scope, the arguments recorded for the toolchain, and the error text.
 * The fixture connects its own Args to the build settings, so a test can set overrides before a
 * run and list the declarations after it. Scope and Args last for a whole test, so later runs see
 * what earlier ones declared.
 */
#include "functions/declare_args.h"

#include <gtest/gtest.h>

#include <string>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/test_with_scope.h"
#include "run/args.h"

namespace {

// Runs build text in a build file's scope whose run has build arguments,
// with the built-in functions installed.
class DeclareArgsTest : public EvaluationTest {
 protected:
  // Without the dispatcher the build text could not call declare_args, and without set_args the
  // call would stop at its CHECK. The settings get the address of args_, so Declared() reads the
  // object the blocks declare into.
  DeclareArgsTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    setup_.build_settings()->set_args(&args_);
  }

  std::string RunFile(std::string_view source) {
    return Run(source, setup_.scope());
  }
  std::string FileValue(std::string_view name) {
    return ValueOf(name, setup_.scope());
  }
  // The declared arguments of the toolchain, as "name=value" lines.
  std::string Declared() {
    // Stays empty when the toolchain has declared nothing, which the error test relies on.
    std::string out;
    Args::DeclaredArgs declared = args_.GetDeclaredArguments();
    for (const auto& [name, value] : declared[setup_.settings()]) {
      out += std::string(name) + "=" + value.ToText(true) + "\n";
    }
    return out;
  }

  TestWithScope setup_;
  Args args_;
};

}  // namespace

// The override must be in place before the run. It replaces the default 1 by 5 in the calling
// scope, so the second block already computes derived from 5 and gets [5, true].
TEST_F(DeclareArgsTest, DeclaresTheBlockValuesAndSetsThemInTheCaller) {
  Scope::KeyValueMap overrides;
  overrides.emplace("overridden", Value(nullptr, int64_t{5}));
  args_.SetUserOverrides(overrides);

  // Arguments of the call are ignored; a later block may read an earlier
  // one's values.
  EXPECT_EQ("", RunFile("declare_args(1, \"x\") {\n"
                        "  flag = true\n"
                        "  overridden = 1\n"
                        "}\n"
                        "declare_args() {\n"
                        "  derived = [overridden, flag]\n"
                        "}\n"));
  EXPECT_EQ("true", FileValue("flag"));
  EXPECT_EQ("5", FileValue("overridden"));
  EXPECT_EQ("[5, true]", FileValue("derived"));
  // The lines come in order of name, not of declaration: derived is first although its block ran
  // last.
  EXPECT_EQ("derived=[5, true]\nflag=true\noverridden=1\n", Declared());
  // Nobody need read them.
  Err unused;
  EXPECT_TRUE(setup_.scope()->ReportUnusedValue(&unused)) << unused.message();
}

// The cases share one scope and one Args, so anything a failed block left behind would still be
// there for the checks after the loop.
TEST_F(DeclareArgsTest, Errors) {
  const char kSameBlock[] =
      "Reading a variable defined in the same declare_args() call.\n\n"
      "If you need to set the value of one arg based on another, put\n"
      "them in two separate declare_args() calls, one after the other.\n";
  struct {
    const char* source;
    std::string expected;
  } cases[] = {
      {"declare_args() {\n  a = 1\n  b = a\n}",
       std::string(kSameBlock) + "\n  b = a\n      ^\n"},
      // Also from a block nested in it.
      {"declare_args() {\n  a = 1\n  if (true) {\n    b = [a]\n  }\n}",
       std::string(kSameBlock) + "\n    b = [a]\n         ^\n"},
      {"declare_args()",
       "This function call requires a block.\ndeclare_args()\n^-----------\n"
       "The block's \"{\" must be on the same line as the function call's "
       "\")\".\n"},
      {"declare_args() {\n  declare_args() {\n  }\n}",
       "Can't nest these things.\n  declare_args() {\n  ^---------------\n"
       "You are trying to nest a declare_args inside a declare_args.\n"
       "See: The enclosing block.\ndeclare_args() {\n^---------------\n"},
      {"declare_args() {\n  c = 1\n  assert(false)\n}",
       "Assertion failed.\n  assert(false)\n  ^-----\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
  // A failed block declares nothing; neither does a refused read.
  EXPECT_EQ("", Declared());
  // c was assigned before the assert failed, but only in the block's own scope, so the caller
  // never sees it.
  EXPECT_EQ("<undefined>", FileValue("c"));
}

// The two declarations are in separate runs, so the clash is found in the arguments recorded for
// the toolchain, not within one block.
TEST_F(DeclareArgsTest, SecondDeclarationElsewhereFails) {
  EXPECT_EQ("", RunFile("declare_args() {\n  a = 1\n}\n"));
  std::string error = RunFile("declare_args() {\n  a = 2\n}\n");
  // Position 0 demands that the message starts with the new declaration; the note on the earlier
  // one may come anywhere after it.
  EXPECT_EQ(0u, error.find("Duplicate build argument declaration.\n"
                           "  a = 2\n      ^\n"))
      << error;
  EXPECT_NE(std::string::npos,
            error.find("See: Previous declaration.\n  a = 1\n      ^\n"))
      << error;
  // The refused declaration does not touch the caller's variable, which keeps 1 and does not
  // become 2.
  EXPECT_EQ("1", FileValue("a"));
}
