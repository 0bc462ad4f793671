/*
 * Feeds small build files through the generator and checks the resulting target or the reported
 * error. RunFile() yields an empty string on success and otherwise "line:column: message"; the
 * longer explanation is read separately from `err_`. Two tests inspect the fields of a good
 * target, two tables cover errors and their help texts, and the last test lists combinations that
 * must be accepted. Names without a leading // are expected to resolve under //foo.
 */
#include "functions/action_target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/target_generator_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

class ActionTargetGeneratorTest : public TargetGeneratorTest {};

// Sets each variable the generator handles in one block, with both halves of the response file
// because either alone is an error.
TEST_F(ActionTargetGeneratorTest, ReadsTheActionVariables) {
  ASSERT_EQ("", RunFile(R"qb(action("a") {
  script = "run.py"
  sources = [ "in.txt" ]
  inputs = [ "data.json", "//tools/x" ]
  args = [ "--rsp", "{{response_file_name}}", "{{source}}" ]
  response_file_contents = [ "{{source_file_part}}" ]
  outputs = [ "//out/Debug/a.out", "//out/Debug/b.out" ]
  depfile = "{{target_gen_dir}}/a.d"
  pool = "//build:pool"
  check_includes = false
})qb"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::Action, t->output_type());
  const ActionValues& values = t->action_values();
  // The bare name resolves against the block's directory, while //tools/x below stays as written.
  EXPECT_EQ("//foo/run.py", values.script.value());
  ASSERT_EQ(1u, t->sources().size());
  EXPECT_EQ("//foo/in.txt", t->sources()[0].value());
  ASSERT_EQ(2u, t->config_values().inputs().size());
  EXPECT_EQ("//tools/x", t->config_values().inputs()[1].value());
  ASSERT_EQ(3u, values.args.list().size());
  // Placeholders survive as patterns: nothing is expanded at this stage, so the text reads back
  // unchanged.
  EXPECT_EQ("{{response_file_name}}", values.args.list()[1].ToText());
  ASSERT_EQ(1u, values.response_file_contents.list().size());
  ASSERT_EQ(2u, values.outputs.list().size());
  EXPECT_EQ("//out/Debug/b.out", values.outputs.list()[1].ToText());
  EXPECT_EQ("{{target_gen_dir}}/a.d", values.depfile.ToText());
  // Written without a toolchain, the label picks up the current one; passing true makes the name
  // include it.
  EXPECT_EQ("//build:pool(//toolchain:default)",
            values.pool.label.GetUserVisibleName(true));
  // The pool is just a label so far, which is why //build:pool needs no definition in this test.
  EXPECT_EQ(nullptr, values.pool.ptr);
  EXPECT_EQ(t->defined_from(), values.pool.origin);
  // The default, seen in the next test, is true, so false here proves that the variable was read.
  EXPECT_FALSE(t->check_includes());
}

TEST_F(ActionTargetGeneratorTest, ActionForeachExpandsOutputs) {
  ASSERT_EQ("", RunFile(R"qb(action_foreach("a") {
  script = "//tools/run.py"
  sources = [ "a.idl", "b.idl" ]
  outputs = [ "{{source_gen_dir}}/{{source_name_part}}.h",
              "//out/Debug/{{source_file_part}}.cc" ]
})qb"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::ActionForeach, t->output_type());
  EXPECT_EQ("//tools/run.py", t->action_values().script.value());
  // Counts patterns, not files. Expanded over a.idl and b.idl, these two patterns would stand for
  // four files.
  EXPECT_EQ(2u, t->action_values().outputs.list().size());
  // The block sets neither depfile nor check_includes, so this line and the next check the
  // defaults.
  EXPECT_TRUE(t->action_values().depfile.empty());
  EXPECT_TRUE(t->check_includes());
}

// The position shows which part is blamed. 1:1 is the call itself, used for missing variables and
// for the final checks. In `  args = [ "{{bogus}}" ]` the list opens at column 10 and the string
// at 12: an unknown placeholder is reported at the string, a known but disallowed one at the list.
// What is allowed depends on the variable: {{target_gen_dir}} is refused in outputs, though the
// first test uses it in a depfile.
TEST_F(ActionTargetGeneratorTest, Errors) {
  // Several blocks lack outputs and yet report another error: a missing output list is reported by
  // the last step, so a bad script, args or inputs is met first.
  struct {
    const char* source;
    const char* error;
  } cases[] = {
      // No sources fails before the script is looked at.
      {"action_foreach(\"a\") {}",
       "1:1: action_foreach target has no sources."},
      {"action(\"a\") {}", "1:1: This target type requires a \"script\"."},
      // Without a script nothing after it is read, so these bad values are
      // never seen.
      {"action(\"a\") {\n  args = 1\n  outputs = 2\n  depfile = 3\n}",
       "1:1: This target type requires a \"script\"."},
      {"action(\"a\") {\n  script = 1\n}", "2:12: This is not a string."},
      {"action(\"a\") {\n  script = \"\"\n}", "2:12: Empty file path."},
      {"action(\"a\") {\n  sources = \"a\"\n  script = \"s\"\n}",
       "2:13: This is not a list."},
      {"action(\"a\") {\n  inputs = \"a\"\n  script = \"s\"\n}",
       "2:12: This is not a list."},
      {"action(\"a\") {\n  script = \"s\"\n  args = \"x\"\n}",
       "3:10: This is not a list."},
      {"action(\"a\") {\n  script = \"s\"\n  args = [ \"{{target_out_dir}}\" "
       "]\n}",
       "3:10: Invalid substitution type."},
      {"action(\"a\") {\n  script = \"s\"\n  args = [ \"{{bogus}}\" ]\n}",
       "3:12: Unknown substitution pattern"},
      {"action(\"a\") {\n  script = \"s\"\n"
       "  response_file_contents = [ \"{{response_file_name}}\" ]\n}",
       "3:28: Invalid substitution type."},
      {"action(\"a\") {\n  script = \"s\"\n"
       "  outputs = [ \"//out/Debug/{{source_name_part}}\" ]\n}",
       "3:13: Source expansions not allowed here."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//src/a\" ]\n}",
       "3:15: File is not inside output directory."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"\" ]\n}",
       "3:15: This has an empty value in it."},
      {"action_foreach(\"a\") {\n  sources = [ \"a\" ]\n  script = \"s\"\n"
       "  outputs = [ \"{{target_gen_dir}}/{{source_name_part}}\" ]\n}",
       "4:13: Invalid substitution type."},
      {"action_foreach(\"a\") {\n  sources = [ \"a\" ]\n  script = \"s\"\n"
       "  outputs = [ \"{{source_name_part}}\" ]\n}",
       "4:15: File is not inside output directory."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  depfile = 1\n}",
       "4:13: This is not a string."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  depfile = \"//src/dep.d\"\n}",
       "4:13: File is not inside output directory."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  pool = 1\n}",
       "4:10: Dependency is not a string."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  check_includes = 1\n}",
       "4:20: This is not a boolean."},
      {"action(\"a\") {\n  script = \"s\"\n}", "1:1: Action has no outputs."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = []\n}",
       "1:1: Action has no outputs."},
      {"action_foreach(\"a\") {\n  sources = [ \"a\" ]\n  script = \"s\"\n"
       "  outputs = [ \"//out/Debug/a\" ]\n}",
       "1:1: action_foreach should have a pattern in the output."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  args = [ \"{{response_file_name}}\" ]\n}",
       "1:1: Missing response_file_contents definition."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  args = [ \"{{response_file_name}}\" ]\n"
       "  response_file_contents = []\n}",
       "1:1: Missing response_file_contents definition."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  response_file_contents = [ \"x\" ]\n}",
       "1:1: Missing {{response_file_name}} in args."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.error, RunFile(c.source));
    // A failed block must not leave a half-read target among the file's items.
    EXPECT_TRUE(items_.empty());
  }
}

// The help is compared in full, line breaks included, so rewrapping a message in the generator
// breaks this test. A missing script has a headline and no help, hence the empty expectation.
TEST_F(ActionTargetGeneratorTest, ErrorHelpTexts) {
  struct {
    const char* source;
    const char* help;
  } cases[] = {
      {"action_foreach(\"a\") {}",
       "If you don't specify any sources, there is nothing to run your\n"
       "script over."},
      {"action(\"a\") {}", ""},
      {"action(\"a\") {\n  script = \"s\"\n}",
       "If you have no outputs, the build system can not tell when your\n"
       "script needs to be run."},
      {"action(\"a\") {\n  script = \"s\"\n"
       "  outputs = [ \"//out/Debug/{{source_name_part}}\" ]\n}",
       "The outputs of this target used source {{expansions}} but this "
       "target type\ndoesn't support them. Just express the outputs "
       "literally."},
      {"action_foreach(\"a\") {\n  sources = [ \"a\" ]\n  script = \"s\"\n"
       "  outputs = [ \"//out/Debug/a\" ]\n}",
       "An action_foreach target should have a source expansion pattern in\n"
       "it to map source file to unique output file name. Otherwise, the\n"
       "build system can't determine when your script needs to be run."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  args = [ \"{{response_file_name}}\" ]\n}",
       "This target uses {{response_file_name}} in the args, but does not\n"
       "define response_file_contents which means the response file\n"
       "will be empty."},
      {"action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
       "  response_file_contents = [ \"x\" ]\n}",
       "This target defines response_file_contents but doesn't use\n"
       "{{response_file_name}} in the args, which means the response file\n"
       "will be unused."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // The headlines are pinned by the table above; here it is enough that the run failed before
    // its help is compared.
    EXPECT_NE("", RunFile(c.source));
    EXPECT_EQ(c.help, err_.help_text());
  }
}

// Guards against checks that are too strict, as these blocks sit close to rejected ones. The
// action_foreach block, for instance, starts its depfile with a source placeholder, while its
// output keeps a fixed directory and varies just the file name.
TEST_F(ActionTargetGeneratorTest, AcceptedCombinations) {
  const char* cases[] = {
      // Both or neither of the response file parts.
      "action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
      "  args = [ \"@{{response_file_name}}\" ]\n"
      "  response_file_contents = [ \"{{source}}\" ]\n}",
      // A pool nobody defines is looked up only at resolution.
      "action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
      "  pool = \":nowhere\"\n}",
      // Output-directory placeholders may start the depfile.
      "action(\"a\") {\n  script = \"s\"\n  outputs = [ \"//out/Debug/a\" ]\n"
      "  depfile = \"{{target_out_dir}}/a.d\"\n}",
      "action_foreach(\"a\") {\n  sources = [ \"a\" ]\n  script = \"s\"\n"
      "  outputs = [ \"//out/Debug/{{source_name_part}}\" ]\n"
      "  depfile = \"{{source_out_dir}}/{{source_name_part}}.d\"\n}",
  };
  for (const char* source : cases) {
    SCOPED_TRACE(source);
    EXPECT_EQ("", RunFile(source));
    // An empty error alone would not prove that a target came out.
    EXPECT_TRUE(target());
  }
}

}  // namespace
