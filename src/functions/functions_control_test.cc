/*
 * Runs short build texts through the control functions and compares the complete outcome. A text
 * goes through RunFile(), or through Run() where a test brings its own scope; either returns "" on
 * success and the full error text otherwise. FileValue() then reads variables back, and print()
 * output gathers in printed_. The fixture's scope lasts for a whole test, so a later RunFile()
 * sees the variables, filter and defaults an earlier one left, and some tests depend on that
 * order. Errors are compared character by character, carets and dashes included.
 */
#include "functions/functions_control.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/test_with_scope.h"
#include "run/per_file_values.h"

namespace {

// Runs build text in a build file's scope with the built-in functions
// installed and print() output captured.
class FunctionsControlTest : public EvaluationTest {
 protected:
  FunctionsControlTest() {
    // The dispatcher routes calls in the text to the functions under test, so it has to be set
    // before the first Run().
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    setup_.build_settings()->set_print_callback(
        [this](const std::string& text) { printed_ += text; });
  }

  std::string RunFile(std::string_view source) {
    return Run(source, setup_.scope());
  }
  // Gives the text form, in which strings keep their quotes; a name that is not stored gives
  // "<undefined>".
  std::string FileValue(std::string_view name) {
    return ValueOf(name, setup_.scope());
  }

  TestWithScope setup_;
  // Grows with each print(), line ends included, and is not cleared between RunFile() calls.
  std::string printed_;
};

}  // namespace

TEST_F(FunctionsControlTest, AssertChecksArgumentsBeforeTheCondition) {
  // The rows with a false condition and bad arguments fix the order of checks: assert(false, true,
  // 3) reports the count and assert(false, 1) the message type, not a failed assertion. A caret
  // with five dashes covers the six letters of "assert". In the row with a block the caret moves
  // to the brace at column 13 and the dashes keep marking the name.
  struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"assert(true)", ""},
      {"assert(true, \"fine\")", ""},
      {"assert(false)", "Assertion failed.\nassert(false)\n^-----\n"},
      {"assert(false, \"Need more.\")",
       "Assertion failed.\nassert(false, \"Need more.\")\n^-----\n"
       "Need more.\n"},
      {"assert(1 == 1, \"same line\")", ""},
      {"assert(1 == 2)", "Assertion failed.\nassert(1 == 2)\n^-----\n"},
      {"assert(false, true, 3)",
       "Wrong number of arguments.\nassert(false, true, 3)\n^-----\n"
       "assert() takes one or two arguments, were you expecting something "
       "else?\n"},
      {"assert()",
       "Wrong number of arguments.\nassert()\n^-----\n"
       "assert() takes one or two arguments, were you expecting something "
       "else?\n"},
      {"assert(1)", "Assertion value not a bool.\nassert(1)\n^-----\n"},
      {"assert(false, 1)",
       "Assertion message is not a string.\nassert(false, 1)\n^-----\n"},
      {"assert(true) {\n}",
       "Unexpected '{'.\nassert(true) {\n------       ^\n"
       "This function call doesn't take a {} block following it, and you\n"
       "can't have a {} block that's not connected to something like an if\n"
       "statement or a target declaration.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

TEST_F(FunctionsControlTest, AssertPointsAtAConditionOnAnotherLine) {
  // The error marks the call, which here does not share a line with its condition, so a second
  // location follows the message. In the one-line cases above that "See:" part is absent. Its
  // underline covers the six characters of "1 == 2".
  EXPECT_EQ(
      "Assertion failed.\nassert(\n^-----\nNot ok.\n"
      "See: This is where it was set.\n    1 == 2,\n    ^-----\n",
      RunFile("assert(\n    1 == 2,\n    \"Not ok.\")"));
}

TEST_F(FunctionsControlTest, DefinedLooksAtStoredVariablesOnly) {
  // A build-config value reached through the read-only link counts; a
  // computed per-file value does not, though it can be read.
  Scope base(setup_.settings());
  // The null origin stands for a value that no build text has set.
  base.SetValue("from_config", Value(nullptr, int64_t{1}), nullptr);
  // The cast to const picks the constructor for a read-only link; a plain Scope pointer, as used
  // for a nested scope further down, would pick another one.
  Scope file(static_cast<const Scope*>(&base));
  file.SetSourceDir(SourceDir("//foo/"));
  // Holds the address of the file scope, so it is declared after it and goes away first.
  PerFileValueProvider per_file(&file, true);

  EXPECT_EQ("", Run("a = 1\n"
                    "s = {\n  inner = 2\n}\n"
                    "r = [defined(a), defined(b), defined(from_config),\n"
                    "     defined(target_out_dir), defined(s.inner),\n"
                    "     defined(s.missing)]\n"
                    "dir = target_out_dir\n",
                    &file));
  // In the order asked: a is stored, b is not, from_config is found through the link,
  // target_out_dir is computed only, s.inner is stored and s.missing is not. A missing member of
  // an existing scope is thus false, not an error.
  EXPECT_EQ("[true, false, true, false, true, false]", ValueOf("r", &file));
  // Shows that the value can be read, so the false for target_out_dir does not come from a missing
  // provider.
  EXPECT_EQ("\"//out/Debug/obj/foo\"", ValueOf("dir", &file));
  // Nothing is marked used by asking.
  EXPECT_FALSE(file.FindOwnValue("a")->used);
}

TEST_F(FunctionsControlTest, DefinedErrors) {
  // A missing scope before the dot is an error, unlike a missing member. For i.member the error
  // points at the line that set i, not at the call. The underline of a whole call stops before its
  // closing parenthesis: defined(a, b) has 13 characters and gets 12 marks.
  struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"x = defined(a, b)",
       "Wrong number of arguments to defined().\nx = defined(a, b)\n"
       "    ^-----------\nExpecting exactly one.\n"},
      {"x = defined(nope.member)",
       "Undefined identifier\nx = defined(nope.member)\n"
       "            ^----------\n"},
      {"i = 1\nx = defined(i.member)",
       "This is not a scope.\ni = 1\n    ^\nInstead I see a integer = 1\n"},
      {"l = [1]\nx = defined(l[0])",
       "Bad thing passed to defined().\nx = defined(l[0])\n"
       "    ^-----------\n"
       "It should be of the form defined(foo) or defined(foo.bar).\n"},
      {"x = defined(\"a\")",
       "Bad thing passed to defined().\nx = defined(\"a\")\n"
       "    ^----------\n"
       "It should be of the form defined(foo) or defined(foo.bar).\n"},
  };
  // The rows share one scope, but x is never stored because each call fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

TEST_F(FunctionsControlTest, ForeachRunsTheBlockInTheCallingScope) {
  EXPECT_EQ("", RunFile("list = [1, 2]\n"
                        "out = []\n"
                        "foreach(i, list) {\n"
                        "  out += [i]\n"
                        "  list += [i]\n"
                        "  last = i\n"
                        "}\n"));
  // The loop ran over the list as it was; assignments stay behind.
  EXPECT_EQ("[1, 2]", FileValue("out"));
  // The body appends i in both rounds: [1, 2, 1], then [1, 2, 1, 2]. A loop over the live list
  // would go on to the items it adds.
  EXPECT_EQ("[1, 2, 1, 2]", FileValue("list"));
  EXPECT_EQ("2", FileValue("last"));
  // There was no i before the loop, so none is left after it, while last stays because the block
  // has no scope of its own.
  EXPECT_EQ("<undefined>", FileValue("i"));
}

TEST_F(FunctionsControlTest, ForeachRestoresAShadowedVariable) {
  // The assert(false) would fail the run if the block were entered even once for the empty list.
  EXPECT_EQ("", RunFile("i = \"old\"\n"
                        "foreach(i, [1, 2]) {\n  print(i)\n}\n"
                        "foreach(j, []) {\n  assert(false)\n}\n"));
  EXPECT_EQ("1\n2\n", printed_);
  EXPECT_EQ("\"old\"", FileValue("i"));
  EXPECT_EQ("<undefined>", FileValue("j"));

  // A variable of a containing scope comes back as an own copy of the inner
  // scope, with its origin, and the outer one is left alone.
  Scope inner(setup_.scope());
  EXPECT_EQ("", Run("foreach(i, [3]) {\n  print(i)\n}\n", &inner));
  const Scope::Record* restored = inner.FindOwnValue("i");
  ASSERT_TRUE(restored);
  EXPECT_EQ("\"old\"", restored->value.ToText(true));
  // The same origin node means that later errors about i still point at the line that first set
  // it.
  EXPECT_EQ(setup_.scope()->FindOwnValue("i")->value.origin(),
            restored->value.origin());
}

TEST_F(FunctionsControlTest, ForeachErrors) {
  // The order of checks shows in the two rows without a block: foreach(i, 5) complains about the
  // list, and only a proper list gets as far as the missing brace. In the last row the first round
  // passes and the second, with i at 2, fails; the block's own error comes out unchanged.
  struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"foreach(i) {\n}",
       "Wrong number of arguments to foreach().\nforeach(i) {\n"
       "^-----------\nExpecting exactly two.\n"},
      {"foreach(\"i\", [1]) {\n}",
       "Expected an identifier for the loop var.\nforeach(\"i\", [1]) {\n"
       "        ^--\n"},
      {"foreach(i, 5)",
       "This is not a list.\nforeach(i, 5)\n           ^\n"
       "Instead I see a integer = 5\n"},
      {"foreach(i, [1])",
       "Expected { after foreach.\nforeach(i, [1])\n"
       "^-------------\n"},
      {"foreach(i, [1, 2]) {\n  assert(i == 1)\n}",
       "Assertion failed.\n  assert(i == 1)\n  ^-----\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

TEST_F(FunctionsControlTest, PrintJoinsTextForms) {
  // Arguments are joined by one space. A string of its own prints bare, but inside a list it keeps
  // its quotes, and print() without arguments still ends a line.
  EXPECT_EQ("", RunFile("print(\"a\", 1, true)\nprint()\nprint([\"x\", 2])"));
  EXPECT_EQ("a 1 true\n\n[\"x\", 2]\n", printed_);
}

TEST_F(FunctionsControlTest, GetenvTriesTheOtherCaseOnce) {
  // The last argument makes setenv() replace a value that the environment may already hold.
  setenv("QB_CONTROL_TEST_SET", "value", 1);
  setenv("QB_CONTROL_TEST_UPPER", "upper", 1);
  setenv("1QB_CONTROL_TEST_DIGIT", "digit", 1);
  unsetenv("QB_CONTROL_TEST_UNSET");
  EXPECT_EQ("", RunFile("r = [getenv(\"QB_CONTROL_TEST_SET\"),\n"
                        "     getenv(\"qb_control_test_upper\"),\n"
                        "     getenv(\"1qb_control_test_digit\"),\n"
                        "     getenv(\"QB_CONTROL_TEST_UNSET\")]"));
  // The second name is found in upper case. The third begins with a digit and gets no second try,
  // although its upper-case form is set.
  EXPECT_EQ("[\"value\", \"upper\", \"\", \"\"]", FileValue("r"));
  // The environment belongs to the whole process, so the variables are removed again for the tests
  // that follow.
  unsetenv("QB_CONTROL_TEST_SET");
  unsetenv("QB_CONTROL_TEST_UPPER");
  unsetenv("1QB_CONTROL_TEST_DIGIT");

  EXPECT_EQ(
      "Incorrect arguments.\nx = getenv()\n    ^-----\n"
      "This function requires a single string argument.\n",
      RunFile("x = getenv()"));
  EXPECT_EQ(
      "This is not a string.\nx = getenv(1)\n           ^\n"
      "Instead I see a integer = 1\n",
      RunFile("x = getenv(1)"));
}

TEST_F(FunctionsControlTest, SourcesAssignmentFilter) {
  EXPECT_EQ("", RunFile("set_sources_assignment_filter([\"*.cc\"])\n"
                        "sources = [\"a.cc\", \"b.h\"]\n"));
  EXPECT_EQ("[\"b.h\"]", FileValue("sources"));

  // A failed call keeps the filter there was.
  EXPECT_EQ(
      "set_sources_assignment_filter takes one argument.\n"
      "set_sources_assignment_filter([], [])\n"
      "^-----------------------------------\n",
      RunFile("set_sources_assignment_filter([], [])"));
  // Only the failure matters here, not its wording: a string is no list of patterns. Had "*.h"
  // taken effect, d.h would be missing below.
  EXPECT_NE("", RunFile("set_sources_assignment_filter(\"*.h\")"));
  // Clears the value left by the first run before assigning again. That c.cc is dropped shows that
  // neither failed call replaced "*.cc".
  EXPECT_EQ("", RunFile("sources = []\nsources = [\"c.cc\", \"d.h\"]"));
  EXPECT_EQ("[\"d.h\"]", FileValue("sources"));

  // An empty list filters nothing.
  EXPECT_EQ("", RunFile("set_sources_assignment_filter([])\n"
                        "sources = []\nsources = [\"e.cc\"]"));
  // The earlier "*.cc" filter would have removed this file.
  EXPECT_EQ("[\"e.cc\"]", FileValue("sources"));
}

TEST_F(FunctionsControlTest, SetDefaultsReplacesTheDefaultsOfTheType) {
  EXPECT_EQ("", RunFile("set_defaults(\"anything\") {\n"
                        "  a = 1\n  _private = 2\n}\n"));
  const Scope* defaults = setup_.scope()->GetTargetDefaults("anything");
  ASSERT_TRUE(defaults);
  // The name with a leading underscore is stored and counted like the other one.
  EXPECT_EQ(2u, defaults->own_value_count());
  // Unused defaults are reported by the targets that get them, not here.
  EXPECT_FALSE(defaults->FindOwnValue("a")->used);

  EXPECT_EQ("", RunFile("set_defaults(\"anything\") {\n  b = 3\n}\n"));
  // Asked for again, since the second call replaced the defaults and the earlier pointer must not
  // be used any more.
  defaults = setup_.scope()->GetTargetDefaults("anything");
  ASSERT_TRUE(defaults);
  // The new block replaces the old one as a whole; merging would have kept a.
  EXPECT_FALSE(defaults->FindOwnValue("a"));
  EXPECT_TRUE(defaults->FindOwnValue("b"));

  // A failing block leaves no defaults behind.
  EXPECT_EQ("Assertion failed.\n  assert(false)\n  ^-----\n",
            RunFile("set_defaults(\"other\") {\n  assert(false)\n}\n"));
  EXPECT_FALSE(setup_.scope()->GetTargetDefaults("other"));

  EXPECT_EQ(
      "This function call requires a block.\n"
      "set_defaults(\"other\")\n^-----------\n"
      "The block's \"{\" must be on the same line as the function "
      "call's \")\".\n",
      RunFile("set_defaults(\"other\")"));
  EXPECT_EQ(
      "Incorrect arguments.\nset_defaults(\"a\", \"b\") {\n"
      "^-----------\nThis function requires a single string "
      "argument.\n",
      RunFile("set_defaults(\"a\", \"b\") {\n}"));
}
