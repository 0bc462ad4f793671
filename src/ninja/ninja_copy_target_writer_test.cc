/*
 * Checks the exact Ninja text written for copy targets, and the error raised when the toolchain
 * has no copy tool. A test builds targets through the fixture's helpers, resolves dependencies
 * before the copy that names them, and compares the text that Write returns. The last test runs a
 * scheduler as well, because the missing tool is reported there and not in the written text.
 */
#include "ninja/ninja_copy_target_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_output.h"
#include "lang/err.h"
#include "model/general_tool.h"
#include "model/test_with_scope.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

class NinjaCopyTargetWriterTest : public testing::Test {
 protected:
  // The fixture owns the target and hands out a plain pointer. The pointer stays valid as the
  // vector grows, since the target itself lives on the heap and only its unique_ptr moves.
  Target* Add(std::string_view dir, std::string_view name, OutputType type) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return targets_.back().get();
  }

  // A copy of //foo/ with `sources`, copying each into the build directory.
  Target* AddCopy(std::initializer_list<std::string_view> sources) {
    Target* copy = Add("//foo/", "c", OutputType::Copy);
    for (std::string_view source : sources)
      copy->sources().push_back(SourceFile(std::string(source)));
    copy->action_values().outputs =
        ParseTestList({"//out/Debug/{{source_file_part}}"});
    return copy;
  }

  // A resolved action that stands in for a hard dependency.
  Target* AddAction(std::string_view dir, std::string_view name) {
    Target* action = Add(dir, name, OutputType::Action);
    action->action_values().outputs =
        ParseTestList({"//out/Debug/" + std::string(name) + ".out"});
    Resolve(action);
    return action;
  }

  // The toolchain has to be set before OnResolved. A failed ASSERT leaves this helper but not the
  // calling test, which goes on and may report further failures.
  void Resolve(Target* target, const Toolchain* toolchain = nullptr) {
    Err err;
    ASSERT_TRUE(
        target->SetToolchain(toolchain ? toolchain : setup_.toolchain(), &err));
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  std::string Write(const Target* target) {
    std::ostringstream out;
    NinjaCopyTargetWriter writer(target, out);
    writer.Run();
    return out.str();
  }

  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(NinjaCopyTargetWriterTest, OneStatementPerSource) {
  Target* copy = AddCopy({"//foo/a.txt", "//foo/b c.txt"});
  Resolve(copy);
  EXPECT_EQ(
      "build a.txt: copy ../../foo/a.txt\n"
      "build b$ c.txt: copy ../../foo/b$ c.txt\n"
      "\n"
      "build obj/foo/c.stamp: stamp a.txt b$ c.txt\n",
      Write(copy));
}

// One dependency needs no stamp in between: both copies name gen.stamp after "||", which orders
// them behind it without making them stale when it changes.
TEST_F(NinjaCopyTargetWriterTest, SingleInputDependencyIsNamedDirectly) {
  Target* gen = AddAction("//gen/", "gen");
  Target* copy = AddCopy({"//foo/a.txt", "//foo/b.txt"});
  copy->private_deps().push_back(TestDep(gen));
  Resolve(copy);
  EXPECT_EQ(
      "build a.txt: copy ../../foo/a.txt || obj/gen/gen.stamp\n"
      "build b.txt: copy ../../foo/b.txt || obj/gen/gen.stamp\n"
      "\n"
      "build obj/foo/c.stamp: stamp a.txt b.txt\n",
      Write(copy));
}

TEST_F(NinjaCopyTargetWriterTest, SeveralDependenciesGoBehindOneStamp) {
  // Declared out of label order: the stamp lists them by label.
  Target* second = AddAction("//z/", "second");
  Target* first = AddAction("//a/", "first");
  Target* data = AddAction("//data/", "data");
  // Three sources and two input dependencies would repeat six paths, so one extra stamp gathers
  // the dependencies and each copy names that stamp.
  Target* copy = AddCopy({"//foo/a.txt", "//foo/b.txt", "//foo/c.txt"});
  copy->private_deps().push_back(TestDep(second));
  copy->public_deps().push_back(TestDep(first));
  // The expected text has no trace of this target: a data dependency is no input of the copies,
  // nor does it order the copy target's stamp.
  copy->data_deps().push_back(TestDep(data));
  Resolve(copy);
  EXPECT_EQ(
      "build obj/foo/c.inputdeps.stamp: stamp obj/a/first.stamp "
      "obj/z/second.stamp\n"
      "build a.txt: copy ../../foo/a.txt || obj/foo/c.inputdeps.stamp\n"
      "build b.txt: copy ../../foo/b.txt || obj/foo/c.inputdeps.stamp\n"
      "build c.txt: copy ../../foo/c.txt || obj/foo/c.inputdeps.stamp\n"
      "\n"
      "build obj/foo/c.stamp: stamp a.txt b.txt c.txt\n",
      Write(copy));
}

// The copy tool uses the output directory and the stamp tool the label, so the two variables show
// that the needs of both tools are merged. The first blank line ends the variables and the second
// ends the empty list of copies.
TEST_F(NinjaCopyTargetWriterTest, NoSourcesAndCommonVariables) {
  Toolchain toolchain(setup_.settings(), setup_.toolchain_label(), {});
  TestWithScope::SetUpToolchain(&toolchain);
  auto copy_tool = std::make_unique<GeneralTool>(Tool::kToolCopy);
  TestWithScope::SetCommandForTool(
      "cp {{source}} {{output}} {{target_out_dir}}", copy_tool.get());
  toolchain.SetTool(std::move(copy_tool));
  auto stamp_tool = std::make_unique<GeneralTool>(Tool::kToolStamp);
  TestWithScope::SetCommandForTool("touch {{output}} {{label}}",
                                   stamp_tool.get());
  toolchain.SetTool(std::move(stamp_tool));
  toolchain.ToolchainSetupComplete();

  Target* copy = AddCopy({});
  Resolve(copy, &toolchain);
  EXPECT_EQ(
      "label = //foo$:c\n"
      "target_out_dir = obj/foo\n"
      "\n"
      "\n"
      "build obj/foo/c.stamp: stamp\n",
      Write(copy));
}

TEST_F(NinjaCopyTargetWriterTest, MissingCopyToolFailsTheRun) {
  // The redirect holds a pointer to this string, so it is undone below before the string goes out
  // of scope.
  std::string output;
  SetConsoleOutputForTesting(ConsoleMode(), &output);
  {
    MainTaskLoop loop;
    // The writer reports through g_scheduler and stays silent when that is null, so a scheduler
    // has to be alive while Write runs.
    Scheduler scheduler;
    // A stamp tool only: enough for the copy to resolve.
    Toolchain toolchain(setup_.settings(), setup_.toolchain_label(), {});
    auto stamp_tool = std::make_unique<GeneralTool>(Tool::kToolStamp);
    TestWithScope::SetCommandForTool("touch {{output}}", stamp_tool.get());
    toolchain.SetTool(std::move(stamp_tool));
    toolchain.ToolchainSetupComplete();

    Target* copy = AddCopy({"//foo/a.txt"});
    Resolve(copy, &toolchain);
    EXPECT_EQ("", Write(copy));

    // The work count goes up and back to zero, so nothing is left to wait for and the false result
    // reflects the failure the writer reported.
    scheduler.IncrementWorkCount();
    scheduler.DecrementWorkCount();
    EXPECT_FALSE(scheduler.RunUntilDone());
  }
  SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  EXPECT_NE(std::string::npos, output.find("Copy tool not defined")) << output;
  EXPECT_NE(std::string::npos,
            output.find("The toolchain //toolchain:default\n used by target "
                        "//foo:c\n doesn't define a \"copy\" tool."))
      << output;
}

}  // namespace
