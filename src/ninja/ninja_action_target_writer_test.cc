/*
 * Checks the Ninja text written for action and action_foreach targets. Each test fills in a
 * target, resolves it against a toolchain and writes it to a string, which is compared whole or
 * searched for the lines of interest. A whole comparison also pins the order of rule, statements
 * and stamp, and the blank lines between them. Dependencies are resolved before the target that
 * uses them.
 */
#include "ninja/ninja_action_target_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "model/general_tool.h"
#include "model/pool.h"
#include "model/test_with_scope.h"

namespace {

class NinjaActionTargetWriterTest : public testing::Test {
 protected:
  // A fixed interpreter path makes the expected commands the same on every machine.
  NinjaActionTargetWriterTest() {
    setup_.build_settings()->set_python_path("/usr/bin/python3");
  }

  // The fixture keeps ownership. The returned pointer stays good when targets_ grows, since the
  // vector moves the unique_ptrs and not the targets they hold.
  Target* Add(std::string_view dir, std::string_view name, OutputType type) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return targets_.back().get();
  }

  // //foo:a running //foo/script.py.
  Target* AddAction(OutputType type,
                    std::initializer_list<std::string_view> outputs,
                    std::initializer_list<std::string_view> args = {}) {
    Target* action = Add("//foo/", "a", type);
    action->action_values().script = SourceFile("//foo/script.py");
    action->action_values().outputs = ParseTestList(outputs);
    action->action_values().args = ParseTestList(args);
    return action;
  }

  // Call this once the target's values and dependencies are filled in. ASSERT_TRUE needs a
  // function that returns void, and a failure leaves just this helper: the calling test goes on.
  void Resolve(Target* target, const Toolchain* toolchain = nullptr) {
    Err err;
    ASSERT_TRUE(
        target->SetToolchain(toolchain ? toolchain : setup_.toolchain(), &err));
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  std::string Write(const Target* target) {
    std::ostringstream out;
    NinjaActionTargetWriter writer(target, out);
    writer.Run();
    return out.str();
  }

  TestWithScope setup_;
  // Declared after setup_, so the targets are destroyed before the setup that made them.
  std::vector<std::unique_ptr<Target>> targets_;
};

// The script is an input although no source names it, so editing it reruns the action. Paths are
// relative to the build directory //out/Debug/: the output is plain a.out, and the script lies two
// levels up.
TEST_F(NinjaActionTargetWriterTest, ActionWithOnlyItsScriptAsInput) {
  Target* action =
      AddAction(OutputType::Action, {"//out/Debug/a.out"}, {"--out", "a.out"});
  Resolve(action);
  EXPECT_EQ(
      "rule __foo_a___toolchain_default__rule\n"
      "  command = /usr/bin/python3 ../../foo/script.py --out a.out\n"
      "  description = ACTION //foo:a(//toolchain:default)\n"
      "  restat = 1\n"
      "\n"
      "build a.out: __foo_a___toolchain_default__rule | ../../foo/script.py\n"
      "\n"
      "build obj/foo/a.stamp: stamp a.out\n",
      Write(action));
}

TEST_F(NinjaActionTargetWriterTest, ActionInputsDepfilePoolAndDeps) {
  // Both groups are resolved first. They show the two kinds of dependency apart: the linked one
  // ends up after "|" on the script's statement, the data one after "||" on the stamp.
  Target* group = Add("//dep/", "g", OutputType::Group);
  Resolve(group);
  Target* data = Add("//data/", "d", OutputType::Group);
  Resolve(data);
  Pool pool(setup_.settings(), setup_.MakeLabel("//pools/", "p"), {});
  pool.set_depth(2);

  Target* action =
      AddAction(OutputType::Action, {"//out/Debug/a.out", "//out/Debug/b.h"});
  // A source of a plain action is expected after "|", behind the script, and not as an explicit
  // input.
  action->sources().push_back(SourceFile("//foo/in.txt"));
  action->action_values().depfile = ParseTestPattern("{{target_gen_dir}}/a.d");
  action->action_values().response_file_contents = ParseTestList({"x y", "$z"});
  action->action_values().pool.label = pool.label();
  // The writer goes by the pointer, not the label, and asks the pool for its name, so the pool has
  // to live until Write() returns.
  action->action_values().pool.ptr = &pool;
  action->private_deps().push_back(TestDep(group));
  action->data_deps().push_back(TestDep(data));
  Resolve(action);
  EXPECT_EQ(
      "rule __foo_a___toolchain_default__rule\n"
      "  rspfile = __foo_a___toolchain_default__rule.$unique_name.rsp\n"
      "  rspfile_content = x\\$ y \\$$z\n"
      "  command = /usr/bin/python3 ../../foo/script.py\n"
      "  description = ACTION //foo:a(//toolchain:default)\n"
      "  restat = 1\n"
      "\n"
      "build a.out b.h: __foo_a___toolchain_default__rule | "
      "../../foo/script.py ../../foo/in.txt obj/dep/g.stamp\n"
      "  depfile = gen/foo/a.d\n"
      "  pool = pools_p\n"
      "\n"
      "build obj/foo/a.stamp: stamp a.out b.h || obj/data/d.stamp\n",
      Write(action));
}

TEST_F(NinjaActionTargetWriterTest, ForeachPerSourceStatements) {
  // The args and the response file need different variables, so the expected text shows both sets.
  // {{source}} needs no variable line because it becomes ${in}, and {{target_gen_dir}} in the
  // outputs is already expanded to gen/foo.
  Target* action = AddAction(OutputType::ActionForeach,
                             {"{{target_gen_dir}}/{{source_name_part}}.h"},
                             {"{{source}}", "{{source_name_part}}", "-o",
                              "{{source_gen_dir}}/{{source_name_part}}.h"});
  action->sources().push_back(SourceFile("//foo/one.idl"));
  action->sources().push_back(SourceFile("//foo/two.idl"));
  // Used in the response file and not in the args, so source_file_part is expected after the
  // variables that the args need.
  action->action_values().response_file_contents =
      ParseTestList({"{{source_file_part}}"});
  action->action_values().depfile =
      ParseTestPattern("{{target_gen_dir}}/{{source_name_part}}.d");
  Resolve(action);
  EXPECT_EQ(
      "rule __foo_a___toolchain_default__rule\n"
      "  rspfile = __foo_a___toolchain_default__rule.$unique_name.rsp\n"
      "  rspfile_content = ${source_file_part}\n"
      "  command = /usr/bin/python3 ../../foo/script.py ${in} "
      "${source_name_part} -o ${source_gen_dir}/${source_name_part}.h\n"
      "  description = ACTION //foo:a(//toolchain:default)\n"
      "  restat = 1\n"
      "\n"
      "build gen/foo/one.h: __foo_a___toolchain_default__rule "
      "../../foo/one.idl | ../../foo/script.py\n"
      "  unique_name = 0\n"
      "  source_name_part = one\n"
      "  source_gen_dir = gen/foo\n"
      "  source_file_part = one.idl\n"
      "  depfile = gen/foo/one.d\n"
      "build gen/foo/two.h: __foo_a___toolchain_default__rule "
      "../../foo/two.idl | ../../foo/script.py\n"
      "  unique_name = 1\n"
      "  source_name_part = two\n"
      "  source_gen_dir = gen/foo\n"
      "  source_file_part = two.idl\n"
      "  depfile = gen/foo/two.d\n"
      "\n"
      "build obj/foo/a.stamp: stamp gen/foo/one.h gen/foo/two.h\n",
      Write(action));
}

// Without sources there is a single statement and one response file, so its name goes straight
// from the rule name to ".rsp", with no $unique_name.
TEST_F(NinjaActionTargetWriterTest, ActionWithResponseFileAndNoSources) {
  Target* action = AddAction(OutputType::Action, {"//out/Debug/a.out"},
                             {"{{response_file_name}}"});
  action->action_values().response_file_contents = ParseTestList({"x"});
  Resolve(action);
  std::string text = Write(action);
  EXPECT_NE(std::string::npos,
            text.find("  rspfile = __foo_a___toolchain_default__rule.rsp\n"))
      << text;
}

TEST_F(NinjaActionTargetWriterTest, InterpreterAndScriptAreShellEscaped) {
  // Replaces the path set by the fixture with one that holds a blank and a '$', the two characters
  // that both Ninja and the shell treat specially.
  setup_.build_settings()->set_python_path("/opt/my python/py$3");
  Target* action = Add("//foo/", "a", OutputType::Action);
  action->action_values().script = SourceFile("//foo/my script.py");
  action->action_values().outputs = ParseTestList({"//out/Debug/a.out"});
  Resolve(action);
  std::string text = Write(action);
  // Ninja turns "$ " into a blank and "$$" into '$'; the shell then sees
  // each path as one word.
  EXPECT_NE(std::string::npos,
            text.find("  command = /opt/my\\$ python/py\\$$3 "
                      "../../foo/my\\$ script.py\n"))
      << text;
  // As a build input the script is a Ninja path, not a shell word.
  EXPECT_NE(std::string::npos, text.find("| ../../foo/my$ script.py\n"))
      << text;
}

TEST_F(NinjaActionTargetWriterTest, RuleNamesCarryTheToolchain) {
  // A second toolchain whose outputs go below x/. The default toolchain label is set to a
  // different one, which is why the expected stamp rule is x_stamp and the pool name starts with
  // tc_x_.
  Settings settings(setup_.build_settings(), "x/");
  settings.set_toolchain_label(Label(SourceDir("//tc/"), "x"));
  settings.set_default_toolchain_label(setup_.toolchain_label());
  Toolchain toolchain(&settings, settings.toolchain_label(), {});
  TestWithScope::SetUpToolchain(&toolchain);
  Pool pool(&settings,
            Label(SourceDir("//p/"), "tools", SourceDir("//tc/"), "x"), {});
  // The pool is set on the toolchain's action tool and not on the target, so its line is expected
  // in the rule and not under the build statement.
  auto action_tool = std::make_unique<GeneralTool>(Tool::kToolAction);
  LabelPoolPair pool_pair(pool.label());
  pool_pair.ptr = &pool;
  action_tool->set_pool(pool_pair);
  // The tool has to be in place before the setup is completed. SetTool() takes it over, and
  // action_tool is null from here on.
  toolchain.SetTool(std::move(action_tool));
  toolchain.ToolchainSetupComplete();

  Target action(&settings,
                Label(SourceDir("//foo/"), "bar", SourceDir("//tc/"), "x"), {});
  action.set_output_type(OutputType::Action);
  action.action_values().script = SourceFile("//foo/s.py");
  action.action_values().outputs = ParseTestList({"//out/Debug/x/bar.out"});
  Err err;
  // These assertions stand in the test body, so a failure ends the test before an unresolved
  // target is written.
  ASSERT_TRUE(action.SetToolchain(&toolchain, &err));
  ASSERT_TRUE(action.OnResolved(&err)) << err.message();
  EXPECT_EQ(
      "rule __foo_bar___tc_x__rule\n"
      "  command = /usr/bin/python3 ../../foo/s.py\n"
      "  description = ACTION //foo:bar(//tc:x)\n"
      "  restat = 1\n"
      "  pool = tc_x_p_tools\n"
      "\n"
      "build x/bar.out: __foo_bar___tc_x__rule | ../../foo/s.py\n"
      "\n"
      "build x/obj/foo/bar.stamp: x_stamp x/bar.out\n",
      Write(&action));
}

}  // namespace
