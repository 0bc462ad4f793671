/*
 * Defines and invokes templates in build text and compares the printed output and the complete
 * error text with literals. RunFile() evaluates in the one scope of the fixture, so a template
 * defined by one call can be used by the next, and the printed text adds up within a test. Tests
 * that need other scope relations, such as siblings, imports or a read-only parent, build their
 * own scopes and call Run() directly. Expected errors include the quoted source and its marker, so
 * changing the spacing in a build text also changes what is expected.
 */
#include "functions/template_invocation.h"

#include <gtest/gtest.h>

#include <string>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/item.h"
#include "model/label.h"
#include "model/test_with_scope.h"

namespace {

// Runs build text in a build file's scope (directory //foo/) with the
// built-in functions installed and print() output captured.
class TemplateTest : public EvaluationTest {
 protected:
  // The dispatcher makes template(), print() and the other built-in functions callable. The source
  // directory is needed for the paths and labels that the tests resolve.
  TemplateTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    // The callback appends and nothing clears printed_, so an expectation covers the output of all
    // earlier runs in the same test.
    setup_.build_settings()->set_print_callback(
        [this](const std::string& text) { printed_ += text; });
    setup_.scope()->SetSourceDir(SourceDir("//foo/"));
  }

  // Each call evaluates in the same scope, so variables and templates stay defined afterwards. A
  // second definition of "echo" within one test is therefore an error.
  std::string RunFile(std::string_view source) {
    return Run(source, setup_.scope());
  }

  TestWithScope setup_;
  std::string printed_;
};

// A template that reads both of its variables and one value of the
// invoker.
constexpr char kEcho[] =
    "template(\"echo\") {\n"
    "  print(target_name, invoker.value)\n"
    "}\n";

}  // namespace

// Two invocations of one template get separate "invoker" scopes: the integer of the first does not
// collide with the list of the second.
TEST_F(TemplateTest, InvocationSeesInvokerAndTargetName) {
  EXPECT_EQ("", RunFile(std::string(kEcho) +
                        "echo(\"first\") {\n  value = 1\n}\n"
                        "echo(\"second\") {\n  value = [2]\n}\n"));
  EXPECT_EQ("first 1\nsecond [2]\n", printed_);
}

// The cases cover both checks at the end of an invocation: the values set in its block, and the
// variables of the body's scope. "invoker" and "target_name" belong to the latter, so a body that
// ignores one of them fails even when the block is empty.
TEST_F(TemplateTest, UnusedValuesFailTheInvocation) {
  struct {
    const char* source;
    const char* expected;
  } cases[] = {
      // Set by the invoker, never read by the body.
      {"echo(\"x\") {\n  value = 1\n  extra = 2\n}",
       "Assignment had no effect.\n  extra = 2\n          ^\n"
       "You set the variable \"extra\" here and it was unused before it "
       "went\nout of scope.\n"},
      // A body that never reads invoker or target_name.
      {"template(\"no_invoker\") {\n  print(target_name)\n}\n"
       "no_invoker(\"x\") {\n}",
       "Assignment had no effect.\nno_invoker(\"x\") {\n^----------------\n"
       "You set the variable \"invoker\" here and it was unused before it "
       "went\nout of scope.\n"},
      {"template(\"no_name\") {\n  print(invoker)\n}\n"
       "no_name(\"x\") {\n}",
       "Assignment had no effect.\nno_name(\"x\") {\n^-------------\n"
       "You set the variable \"target_name\" here and it was unused before "
       "it went\nout of scope.\n"},
      // A top-level variable of the body that nothing reads.
      {"template(\"local\") {\n  print(target_name, invoker)\n"
       "  local = 1\n}\nlocal(\"x\") {\n}",
       "Assignment had no effect.\n  local = 1\n          ^\n"
       "You set the variable \"local\" here and it was unused before it "
       "went\nout of scope.\n"},
  };
  // Defined once ahead of the loop, because the cases share the scope and a repeated definition
  // would fail as a duplicate.
  EXPECT_EQ("", RunFile(kEcho));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

// The wrong argument counts are marked at the function name, while a wrong type is marked at the
// argument. A duplicate is marked across the call and also quotes the earlier definition.
TEST_F(TemplateTest, DefinitionErrors) {
  struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"template() {\n}",
       "Need exactly one string arg to template.\ntemplate() {\n^-------\n"},
      {"template(\"a\", \"b\") {\n}",
       "Need exactly one string arg to template.\ntemplate(\"a\", \"b\") {\n"
       "^-------\n"},
      {"template(1) {\n}",
       "This is not a string.\ntemplate(1) {\n         ^\n"
       "Instead I see a integer = 1\n"},
      {"template(\"t\")",
       "This function call requires a block.\ntemplate(\"t\")\n^-------\n"
       "The block's \"{\" must be on the same line as the function call's "
       "\")\".\n"},
      {"template(\"echo\") {\n}",
       "Duplicate template definition.\ntemplate(\"echo\") {\n"
       "^-----------------\nA template with this name was already defined.\n"
       "See: Previous definition.\ntemplate(\"echo\") {\n"
       "^-----------------\n"},
  };
  // This is the earlier definition that the last case of the table runs into.
  EXPECT_EQ("", RunFile(kEcho));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

// These calls fail before the body starts, through a missing block, bad arguments, an error in the
// block or a nested construct. In the nested cases the enclosing block is quoted as a second
// location.
TEST_F(TemplateTest, InvocationErrors) {
  struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"echo(\"x\")",
       "This function call requires a block.\necho(\"x\")\n^---\n"
       "The block's \"{\" must be on the same line as the function call's "
       "\")\".\n"},
      {"echo() {\n}",
       "Incorrect arguments.\necho() {\n^---\n"
       "This function requires a single string argument.\n"},
      {"echo(1) {\n}",
       "This is not a string.\necho(1) {\n     ^\n"
       "Instead I see a integer = 1\n"},
      {"echo(\"x\") {\n  assert(false)\n}",
       "Assertion failed.\n  assert(false)\n  ^-----\n"},
      {"echo(\"outer\") {\n  echo(\"inner\") {\n  }\n}",
       "Can't nest these things.\n  echo(\"inner\") {\n  ^--------------\n"
       "You are trying to nest a template invocation inside a template "
       "invocation.\n"
       "See: The enclosing block.\necho(\"outer\") {\n^--------------\n"},
      {"echo(\"outer\") {\n  template(\"inner\") {\n  }\n}",
       "Can't nest these things.\n  template(\"inner\") {\n"
       "  ^------------------\n"
       "You are trying to nest a template inside a template invocation.\n"
       "See: The enclosing block.\necho(\"outer\") {\n^--------------\n"},
  };
  EXPECT_EQ("", RunFile(kEcho));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
  // The failed invocations left no nesting mark behind.
  EXPECT_EQ("", RunFile("echo(\"after\") {\n  value = 3\n}"));
  // printed_ holds this one line, which shows that none of the failed invocations above got as far
  // as running the body.
  EXPECT_EQ("after 3\n", printed_);
}

// "outer" hands its false value on to "inner", whose body asserts it. The error first points to
// where "inner" received the value, then to the call of "inner", then to the call of "outer",
// because each invocation adds its own call site as the error passes through.
TEST_F(TemplateTest, BodyErrorsNameEveryInvocation) {
  EXPECT_EQ(
      "Assertion failed.\n  assert(invoker.ok)\n  ^-----\n"
      "See: This is where it was set.\n    ok = invoker.ok\n"
      "         ^---------\n"
      "See: whence it was called.\n"
      "  inner(target_name) {\n  ^-------------------\n"
      "See: whence it was called.\nouter(\"x\") {\n^-----------\n",
      RunFile("template(\"inner\") {\n"
              "  assert(invoker.ok)\n"
              "  print(target_name)\n"
              "}\n"
              "template(\"outer\") {\n"
              "  inner(target_name) {\n"
              "    ok = invoker.ok\n"
              "  }\n"
              "}\n"
              "outer(\"x\") {\n  ok = false\n}\n"));
}

// The definition copies the scope, so assignments that follow it do not reach the body.
TEST_F(TemplateTest, BodyRunsInTheDefinitionsClosure) {
  // The body sees what was visible when the template was defined, as it was
  // then; not later values, and not the template itself.
  EXPECT_EQ("", RunFile("before = \"then\"\n"
                        "template(\"snap\") {\n"
                        "  print(target_name, invoker.v, before,\n"
                        "        defined(after))\n"
                        "}\n"
                        "before = \"now\"\n"
                        "after = 1\n"
                        "snap(\"x\") {\n  v = 0\n}\n"));
  // "before" prints as "then" although it is "now" by the time of the call, and defined(after) is
  // false because "after" was set later.
  EXPECT_EQ("x 0 then false\n", printed_);

  // The template is added to the scope after its closure was copied, so its name is unknown inside
  // its own body. The call site is still added to the error.
  EXPECT_EQ(
      "Unknown function.\n  self(target_name) {\n  ^---\n"
      "See: whence it was called.\nself(\"x\") {\n^----------\n",
      RunFile("template(\"self\") {\n"
              "  self(target_name) {\n    v = invoker.v\n  }\n"
              "}\n"
              "self(\"x\") {\n  v = 0\n}\n"));
}

// "unread" is set before the definition and read by nobody. Defining the template marks the values
// set so far as used, without which ReportUnusedValue() would fail on it.
TEST_F(TemplateTest, VariablesBeforeADefinitionCountAsUsed) {
  // A scope of its own limits the check below to the variables of this run.
  Scope block(setup_.scope());
  EXPECT_EQ("", Run("unread = 1\n" + std::string(kEcho), &block));
  Err err;
  EXPECT_TRUE(block.ReportUnusedValue(&err)) << err.message();
}

// Both scopes have the same parent, but lookup follows the parents and does not reach a sibling.
TEST_F(TemplateTest, TemplatesOffTheChainAreNotSeen) {
  Scope defining(setup_.scope());
  EXPECT_EQ("", Run(kEcho, &defining));
  Scope sibling(setup_.scope());
  EXPECT_EQ("Unknown function.\necho(\"x\") {\n^---\n",
            Run("echo(\"x\") {\n  value = 1\n}", &sibling));
}

// The built-in assert would fail on a false condition and takes no block. That the call prints its
// value shows that templates are looked up ahead of built-in functions.
TEST_F(TemplateTest, TemplatesHideBuiltinFunctions) {
  EXPECT_EQ("", RunFile("template(\"assert\") {\n"
                        "  print(\"hidden\", target_name, invoker.v)\n"
                        "}\n"
                        "assert(\"x\") {\n  v = false\n}\n"));
  EXPECT_EQ("hidden x false\n", printed_);
}

// The scopes form a chain: the import sits on the file, which sits on the build config. This
// covers lookup through the read-only link as well as the import rule.
TEST_F(TemplateTest, BuildConfigTemplatesAndImports) {
  // The build config's scope is reached through a read-only link.
  Scope config(setup_.settings());
  config.SetSourceDir(SourceDir("//build/"));
  EXPECT_EQ("", Run("template(\"dirs\") {\n"
                    "  print(target_name, invoker.v, target_gen_dir,\n"
                    "        target_out_dir)\n"
                    "}\n",
                    &config));
  // The cast to a const pointer selects the read-only form of the parent link. Passing &config as
  // it is would give a writable one.
  Scope file(static_cast<const Scope*>(&config));
  file.SetSourceDir(SourceDir("//foo/bar/"));
  // The body's directories are those of the invoking file.
  EXPECT_EQ("", Run("dirs(\"x\") {\n  v = 1\n}\n", &file));
  // The template comes from //build/, yet both paths end in foo/bar, the directory of the file
  // that makes the call.
  EXPECT_EQ("x 1 //out/Debug/gen/foo/bar //out/Debug/obj/foo/bar\n", printed_);
  EXPECT_EQ(
      "Duplicate template definition.\ntemplate(\"dirs\") {\n"
      "^-----------------\nA template with this name was already defined.\n"
      "See: Previous definition.\ntemplate(\"dirs\") {\n^-----------------\n",
      Run("template(\"dirs\") {\n}\n", &file));

  // Defined in an import, used by the importer but not by the import.
  Scope import(&file);
  import.SetModeFlag(Scope::kProcessingImportFlag);
  // Defining in import mode is allowed. The invocation that follows is refused before its block is
  // evaluated.
  EXPECT_EQ("", Run(kEcho, &import));
  EXPECT_EQ(
      "Not valid from an import.\necho(\"x\") {\n^----------\n"
      "Imports are for defining defaults, variables, and rules. The\n"
      "appropriate place for this kind of thing is really in a normal\n"
      "BUILD file.\n",
      Run("echo(\"x\") {\n  value = 1\n}", &import));
}

// Defaults set for "echo" enter the invocation's scope before its block runs, so they count as
// values of "invoker" just like those the block sets.
TEST_F(TemplateTest, TargetDefaultsOfTheTemplateName) {
  EXPECT_EQ("", RunFile(std::string(kEcho) +
                        "set_defaults(\"echo\") {\n"
                        "  value = \"default\"\n"
                        "  _private = 1\n"
                        "}\n"
                        "echo(\"x\") {\n}\n"
                        "echo(\"y\") {\n  print(defined(_private))\n}\n"));
  // The first call prints "x default" without setting anything. In the second, the block prints
  // false before the body prints "y default": names with a leading underscore are not copied from
  // the defaults.
  EXPECT_EQ("x default\nfalse\ny default\n", printed_);

  // A default the body leaves unread is reported at the default.
  EXPECT_EQ(
      "Assignment had no effect.\n  unread = 1\n           ^\n"
      "You set the variable \"unread\" here and it was unused before it "
      "went\nout of scope.\n",
      RunFile("set_defaults(\"echo\") {\n  value = 1\n  unread = 1\n}\n"
              "echo(\"z\") {\n}\n"));

  // A default that differs from a visible value collides.
  EXPECT_EQ("Value collision.",
            RunFile("value = 2\necho(\"w\") {\n}\n").substr(0, 16));
}

// The nesting guard covers the invocation's block and not the template body. The same group() call
// is therefore accepted in the body and refused in the block.
TEST_F(TemplateTest, TemplateBodiesDeclareTargetsForTheInvoker) {
  ItemVector items;
  // The collector is set on the calling scope; InvokeTemplate() hands it on to the scope of the
  // body.
  setup_.scope()->SetItemCollector(&items);
  EXPECT_EQ("", RunFile("template(\"wrap\") {\n"
                        "  group(target_name) {\n"
                        "    deps = invoker.deps\n"
                        "  }\n"
                        "}\n"
                        "wrap(\"w\") {\n  deps = []\n}\n"));
  // The single item is the group. The invocation of "wrap" adds no item of its own.
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ("w", items[0]->label().name());

  // The error is raised while the block runs, before the body could declare "outer".
  EXPECT_EQ(
      "Can't nest these things.\n  group(\"inner\") {\n  ^---------------\n"
      "You are trying to nest a target inside a template invocation.\n"
      "See: The enclosing block.\nwrap(\"outer\") {\n^--------------\n",
      RunFile(
          "wrap(\"outer\") {\n  deps = []\n  group(\"inner\") {\n  }\n}\n"));
}
