// Whole runs of a Setup over small source trees: the build files load and
// run on the worker threads and resolve on the main thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/files/file_util.h"
#include "lang/err.h"
#include "lang/function_dispatch.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/label_pattern.h"
#include "model/settings.h"
#include "model/target.h"
#include "run/args.h"
#include "run/post_run_checks.h"
#include "run/run_test_util.h"
#include "run/setup.h"
#include "util/main_task_loop.h"

namespace {

CommandLine MakeCommandLine(const std::vector<std::string>& switches) {
  // "--time" alone, for example, gives three entries: "qb", "gen", "--time". The entries point
  // into `switches`, so FromArgv() has to be called while those strings are alive.
  std::vector<const char*> argv = {"qb", "gen"};
  for (const std::string& s : switches) argv.push_back(s.c_str());
  return CommandLine::FromArgv(static_cast<int>(argv.size()), argv.data());
}

// Adds a minimal declare_args() to the shared test functions: the block's
// values are declared in the calling scope's toolchain.
class DeclareArgsDispatcher : public FunctionDispatcher {
 public:
  // Installing returns the dispatcher that was active, which is kept to receive the other calls
  // and to be put back. Dispatchers therefore nest, and must be destroyed in the reverse order of
  // their creation.
  DeclareArgsDispatcher() : next_(SetFunctionDispatcher(this)) {}
  ~DeclareArgsDispatcher() override { SetFunctionDispatcher(next_); }

  // Build files run on worker threads, so calls can overlap. That needs no lock here, as next_
  // does not change after construction and the rest of the state is local to the call.
  Value RunFunction(Scope* scope, const FunctionNode* function,
                    const ListNode* args, const BlockNode* block,
                    Err* err) override {
    if (function->function().value() != "declare_args")
      return next_->RunFunction(scope, function, args, block, err);
    // A child scope lets the block read names of the surrounding file while its assignments stay
    // apart, so GetOwnValues() yields exactly what the block itself set.
    Scope block_scope(scope);
    // Failure is reported through `err` alone. A block that failed half-way declares nothing,
    // because the values are passed on after the error test.
    block->Evaluate(&block_scope, err);
    if (!err->has_error()) {
      scope->settings()->build_settings()->args()->DeclareArgs(
          block_scope.GetOwnValues(), scope, err);
    }
    // An empty value is returned after an error too, so the caller has to look at `err`.
    return Value();
  }

  bool EnsureNotReadingFromSameDeclareArgs(const ParseNode* reader,
                                           const Scope* current_scope,
                                           const Scope* found_scope,
                                           Err* err) override {
    // Passed through unchanged: this dispatcher keeps no record of the block being read, so the
    // wrapped one decides.
    return next_->EnsureNotReadingFromSameDeclareArgs(reader, current_scope,
                                                      found_scope, err);
  }

 private:
  FunctionDispatcher* next_;
};

// Stands in for the command layer's header checker.
class FakeHeaderCheck : public HeaderCheckServices {
 public:
  // Replaces the current checker until destruction. The object must exist before Run(), since that
  // is where the check is made.
  FakeHeaderCheck() : previous_(SetHeaderCheckServices(this)) {}
  ~FakeHeaderCheck() override { SetHeaderCheckServices(previous_); }

  void FilterTargetsByPatterns(const std::vector<const Target*>& targets,
                               const std::vector<LabelPattern>& patterns,
                               std::vector<const Target*>* out) override {
    for (const Target* target : targets) {
      for (const LabelPattern& pattern : patterns) {
        if (pattern.Matches(target->label())) {
          out->push_back(target);
          // Stops at the first match, so a target that fits two patterns is added once.
          break;
        }
      }
    }
  }

  // Records the arguments and opens no file. The recorded values stay until the next call, so a
  // test sharing one object over several runs sees the last one.
  bool RunHeaderCheck(WorkerPool* pool, const BuildSettings*,
                      const std::vector<const Target*>& all,
                      const std::vector<const Target*>& to_check, bool force,
                      bool check_generated, bool check_system) override {
    pool_ = pool;
    all_ = Names(all);
    to_check_ = Names(to_check);
    // The words are joined in a fixed order: check_system alone gives "system", force with
    // check_system gives "force system", and no flag gives an empty string.
    flags_ = std::string(force ? "force " : "") +
             (check_generated ? "generated " : "") +
             (check_system ? "system" : "");
    return result_;
  }

  // Builds one comparable string with a space after each name, including the last. The false
  // leaves the toolchain out of the label, so "//:a" stands for "//:a(//tc:default)".
  static std::string Names(const std::vector<const Target*>& targets) {
    std::string names;
    for (const Target* target : targets)
      names += target->label().GetUserVisibleName(false) + " ";
    return names;
  }

  // What RunHeaderCheck() returns; a test sets it to false to play a failing check.
  bool result_ = true;
  WorkerPool* pool_ = nullptr;
  // A check over no targets would leave an empty string, so this text tells "did not run" apart
  // from "ran on nothing".
  std::string all_ = "<not run>";
  std::string to_check_;
  std::string flags_;

 private:
  HeaderCheckServices* previous_;
};

// A tree whose build config names the toolchain //tc:default and declares
// a few arguments. Each set-up gets a main loop of its own, since a loop
// runs only once.
class SetupRunTest : public testing::Test {
 protected:
  SetupRunTest() {
    SetConsoleOutputForTesting(ConsoleMode(), &output_);
    EXPECT_TRUE(tree_.ok());
    // The three files are the least a run needs besides a root build file. Tests may overwrite
    // them, as long as they do so before DoSetup() reads them.
    WriteFile(".qb", "buildconfig = \"//build/config.qb\"\n");
    WriteFile("build/config.qb",
              "set_default_toolchain(\"//tc:default\")\n"
              "declare_args() {\n"
              "  enable_foo = false\n"
              "}\n");
    // Defines the toolchain that the build config merely names.
    WriteFile("tc/BUILD.qb", "toolchain(\"default\") {}\n");
  }
  ~SetupRunTest() override {
    // Detaches the console while output_ still exists; members are destroyed after this body.
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  }

  void WriteFile(std::string_view path, std::string_view contents) {
    ASSERT_TRUE(tree_.WriteFile(path, contents));
  }

  // DoSetup() and Run() of `setup` with --root naming the tree and
  // `switches`; DoSetup() must succeed.
  bool DoSetupAndRun(::Setup* setup,
                     const std::vector<std::string>& switches = {}) {
    std::vector<std::string> all = {"--root=" + tree_.root()};
    all.insert(all.end(), switches.begin(), switches.end());
    // One command line serves both steps, because switches such as --fail-on-unused-args and
    // --time are acted on after the run, while --root and --args matter to DoSetup().
    CommandLine cmdline = MakeCommandLine(all);
    // EXPECT, since a fatal gtest assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(setup->DoSetup("//out/", true, cmdline)) << output_;
    return setup->Run(cmdline);
  }

  bool Printed(const std::string& text) const {
    return output_.find(text) != std::string::npos;
  }

  // The order of these two matters: declare_args_ wraps the dispatcher that is active when it is
  // constructed, and has to be destroyed first to hand it back.
  TestFunctionDispatcher functions_;
  DeclareArgsDispatcher declare_args_;
  TempSourceTree tree_;
  std::string output_;
};

TEST_F(SetupRunTest, RunsRootBuildFile) {
  WriteFile("BUILD.qb", "group(\"a\") { deps = [ \"//b\" ] }\n");
  WriteFile("b/BUILD.qb", "group(\"b\") {}\n");
  MainTaskLoop loop;
  ::Setup setup;
  ASSERT_TRUE(DoSetupAndRun(&setup)) << output_;
  std::vector<const Target*> targets = setup.builder().GetAllGeneratedTargets();
  // "//b" is short for "//b:b". Loading starts from the root file and reaches b through the
  // dependency. The fixed text relies on an order of targets that does not vary with worker
  // timing.
  EXPECT_EQ("//:a //b:b ", FakeHeaderCheck::Names(targets));
  EXPECT_EQ("", output_);
}

TEST_F(SetupRunTest, RootKeyNamesFirstBuildFile) {
  WriteFile(".qb", "buildconfig = \"//build/config.qb\"\nroot = \"//b:b\"\n");
  WriteFile("BUILD.qb", "group(\"a\") {}\n");
  WriteFile("b/BUILD.qb", "group(\"b\") {}\n");
  MainTaskLoop loop;
  ::Setup setup;
  ASSERT_TRUE(DoSetupAndRun(&setup)) << output_;
  // //BUILD.qb exists, but nothing leads to it: loading starts at //b/BUILD.qb, which has no
  // dependencies, so //:a is never defined.
  EXPECT_EQ("//b:b ",
            FakeHeaderCheck::Names(setup.builder().GetAllGeneratedTargets()));
}

TEST_F(SetupRunTest, BuildArgumentPrecedence) {
  // from_user is set here, on the command line and in declare_args(), while from_dot lacks the
  // command-line value and from_declaration has just its declared one. Each name thus exposes one
  // step of the precedence.
  WriteFile(".qb",
            "buildconfig = \"//build/config.qb\"\n"
            "default_args = { from_dot = \"dot\"  from_user = \"dot\" }\n");
  WriteFile("build/config.qb",
            "set_default_toolchain(\"//tc:default\")\n"
            "declare_args() {\n"
            "  from_tc = \"declared\"\n"
            "  from_user = \"declared\"\n"
            "  from_dot = \"declared\"\n"
            "  from_declaration = \"declared\"\n"
            "}\n");
  // toolchain_args belong to "other" alone, so from_tc can differ between the two toolchains.
  WriteFile("tc/BUILD.qb",
            "toolchain(\"default\") {}\n"
            "toolchain(\"other\") {\n"
            "  toolchain_args = { from_tc = \"toolchain\" }\n"
            "}\n");
  // The dependency on ":b" in the other toolchain makes this file run a second time there, so its
  // print() yields one line for each toolchain.
  WriteFile("BUILD.qb",
            "group(\"a\") { deps = [ \":b(//tc:other)\" ] }\n"
            "group(\"b\") {}\n"
            "print(current_toolchain, from_tc, from_user, from_dot,\n"
            "      from_declaration)\n");
  MainTaskLoop loop;
  ::Setup setup;
  ASSERT_TRUE(DoSetupAndRun(
      &setup, {"--args=from_tc = \"user\"  from_user = \"user\""}))
      << output_;

  std::vector<std::string> printed = functions_.printed();
  // The two executions may finish in either order on the workers; sorting makes the comparison
  // stable.
  std::sort(printed.begin(), printed.end());
  // From strongest to weakest: toolchain_args, --args, default_args, declaration. In the default
  // toolchain from_tc is "user", as no toolchain_args apply; in the other one "toolchain" wins
  // over it.
  EXPECT_EQ((std::vector<std::string>{
                "//tc:default user user dot declared",
                "//tc:other toolchain user dot declared",
            }),
            printed);
  EXPECT_EQ("", output_);
}

TEST_F(SetupRunTest, UnusedBuildArgument) {
  // No build file declares this name either, yet the exact output below does not mention it: an
  // unused default_args value is not reported.
  WriteFile(".qb",
            "buildconfig = \"//build/config.qb\"\n"
            "default_args = { only_in_dot_file = true }\n");
  WriteFile("BUILD.qb", "group(\"a\") {}\n");
  // Column 13 is the value, not the name: "enable_fo = " takes 12 characters. The text starts with
  // a space because the severity word, which differs between the two runs, is put in front.
  const std::string kReport =
      " at the command-line \"--args\":1:13: Build argument has no effect.\n"
      "enable_fo = true\n"
      "            ^---\n"
      "Did you mean \"enable_foo\"?\n\n"
      "The variable \"enable_fo\" was set as a build argument\n"
      "but never appeared in a declare_args() block in any buildfile.\n\n"
      "To view all possible args, run \"qb args --list <out_dir>\"\n";
  {
    // A warning, and the build goes on.
    MainTaskLoop loop;
    ::Setup setup;
    EXPECT_TRUE(DoSetupAndRun(&setup, {"--args=enable_fo = true"}));
    EXPECT_EQ("WARNING" + kReport +
                  "\nThe build continued as if that argument was "
                  "unspecified.\n\n",
              output_);
  }
  output_.clear();
  {
    // A second loop, because the first was used up by the Run() above.
    MainTaskLoop loop;
    ::Setup setup;
    EXPECT_FALSE(DoSetupAndRun(
        &setup, {"--args=enable_fo = true", "--fail-on-unused-args"}));
    EXPECT_EQ("ERROR" + kReport, output_);
  }
}

TEST_F(SetupRunTest, UnresolvedDependencies) {
  // The dependencies are written with z before b while the expected report lists b first, so the
  // report's order does not follow the build file.
  WriteFile("BUILD.qb",
            "group(\"a\") { deps = [ \"//z:missing\", \"//b:missing\" ] }\n");
  // Both files exist but are empty, so loading succeeds and the missing targets are first noticed
  // after the run.
  WriteFile("b/BUILD.qb", "");
  WriteFile("z/BUILD.qb", "");
  MainTaskLoop loop;
  ::Setup setup;
  EXPECT_FALSE(DoSetupAndRun(&setup));
  EXPECT_EQ(
      "ERROR Unresolved dependencies.\n"
      "//:a(//tc:default)\n  needs //b:missing(//tc:default)\n"
      "//:a(//tc:default)\n  needs //z:missing(//tc:default)\n\n",
      output_);
}

TEST_F(SetupRunTest, DependencyCycle) {
  WriteFile("BUILD.qb",
            "group(\"a\") { deps = [ \":b\" ] }\n"
            "group(\"b\") { deps = [ \":a\" ] }\n");
  MainTaskLoop loop;
  ::Setup setup;
  EXPECT_FALSE(DoSetupAndRun(&setup));
  // The chain closes by repeating the label it began with. The comparison is exact, so a cycle
  // must not also be reported as unresolved dependencies.
  EXPECT_EQ("ERROR Dependency cycle:\n  //:a ->\n  //:b ->\n  //:a\n\n",
            output_);
}

TEST_F(SetupRunTest, FailedRunSkipsPostRunChecks) {
  WriteFile("BUILD.qb",
            "group(\"a\") { deps = [ \"//missing\" ] }\n"
            "undefined_function()\n");
  MainTaskLoop loop;
  ::Setup setup;
  // After a successful run these switches would cause a warning about enable_fo and a timing
  // summary. Their absence below is what shows that the checks were skipped.
  EXPECT_FALSE(DoSetupAndRun(&setup, {"--args=enable_fo = true", "--time"}));
  EXPECT_TRUE(Printed("Unknown function.")) << output_;
  EXPECT_FALSE(Printed("Build argument has no effect.")) << output_;
  EXPECT_FALSE(Printed("File parse times")) << output_;
}

TEST_F(SetupRunTest, HeaderCheck) {
  WriteFile(".qb",
            "buildconfig = \"//build/config.qb\"\n"
            "check_targets = [ \"//:a\", \"//c/*\" ]\n"
            "check_system_includes = true\n");
  WriteFile("BUILD.qb", "group(\"a\") { deps = [ \"//b\", \"//c\" ] }\n");
  WriteFile("b/BUILD.qb", "group(\"b\") {}\n");
  WriteFile("c/BUILD.qb", "group(\"c\") {}\n");
  FakeHeaderCheck check;
  {
    // Not asked for.
    MainTaskLoop loop;
    ::Setup setup;
    ASSERT_TRUE(DoSetupAndRun(&setup)) << output_;
    // check_targets in the dot file selects targets but does not start a check.
    EXPECT_EQ("<not run>", check.all_);
  }
  {
    // Only the matching targets are checked; all of them are searched.
    MainTaskLoop loop;
    ::Setup setup;
    std::vector<std::string> switches = {"--root=" + tree_.root()};
    CommandLine cmdline = MakeCommandLine(switches);
    ASSERT_TRUE(setup.DoSetup("//out/", true, cmdline)) << output_;
    // The request has to fall between DoSetup() and Run(), so this block calls the two itself
    // instead of using the helper.
    setup.set_run_header_check(true);
    ASSERT_TRUE(setup.Run(cmdline)) << output_;
    EXPECT_EQ("//:a //b:b //c:c ", check.all_);
    // //b:b matches neither pattern and is left out here, yet it stays in the full list, which the
    // checker gets separately.
    EXPECT_EQ("//:a //c:c ", check.to_check_);
    // The system flag comes from the dot file; the other two are off.
    EXPECT_EQ("system", check.flags_);
    // The check fans out on the run's own workers, not on a pool of its own.
    EXPECT_EQ(setup.scheduler().worker_pool(), check.pool_);
  }
  {
    // The checker's failure fails the run; it has printed its errors.
    WriteFile(".qb", "buildconfig = \"//build/config.qb\"\n");
    check.result_ = false;
    MainTaskLoop loop;
    ::Setup setup;
    CommandLine cmdline = MakeCommandLine({"--root=" + tree_.root()});
    ASSERT_TRUE(setup.DoSetup("//out/", true, cmdline)) << output_;
    setup.set_run_header_check(true);
    EXPECT_FALSE(setup.Run(cmdline));
    // The new dot file has no check_targets, so the list to check equals the full list and the
    // flags below are empty.
    EXPECT_EQ("//:a //b:b //c:c ", check.to_check_);
    EXPECT_EQ("", check.flags_);
    // Run() returns false without adding a message of its own.
    EXPECT_EQ("", output_);
  }
}

TEST_F(SetupRunTest, TimeSummaryAndTraceLog) {
  WriteFile("BUILD.qb", "group(\"a\") {}\n");
  const std::string trace_path = tree_.root() + "/trace.json";
  {
    MainTaskLoop loop;
    ::Setup setup;
    ASSERT_TRUE(DoSetupAndRun(&setup, {"--time"})) << output_;
    EXPECT_TRUE(Printed("File parse times: (time in ms, name)\n")) << output_;
    EXPECT_TRUE(Printed("  //BUILD.qb\n")) << output_;
    // The two execution headings are expected even though this tree runs no script.
    EXPECT_TRUE(
        Printed("File execute times: (total time in ms, # "
                "executions, name)\n"))
        << output_;
    EXPECT_TRUE(
        Printed("Script execute times: (total time in ms, # "
                "executions, name)\n"))
        << output_;
    EXPECT_FALSE(Printed("Header check time")) << output_;
    // --time alone writes no file.
    EXPECT_FALSE(ReadWholeFile(trace_path, nullptr));
  }
  output_.clear();
  {
    MainTaskLoop loop;
    ::Setup setup;
    ASSERT_TRUE(DoSetupAndRun(&setup, {"--tracelog=" + trace_path})) << output_;
    EXPECT_EQ("", output_);
    std::string trace;
    ASSERT_TRUE(ReadWholeFile(trace_path, &trace));
    // Position 0 means that the file starts with this text.
    EXPECT_EQ(0u, trace.find("{\"traceEvents\":[")) << trace;
    // An event named after DoSetup() shows that tracing was already on during preparation, before
    // Run().
    EXPECT_NE(std::string::npos, trace.find("\"name\":\"DoSetup\"")) << trace;
  }
  {
    // A trace file that cannot be written fails the run.
    MainTaskLoop loop;
    ::Setup setup;
    // The build itself is valid, so the false result comes from writing the trace: the missing
    // directories are not created.
    EXPECT_FALSE(DoSetupAndRun(
        &setup, {"--tracelog=" + tree_.root() + "/no/such/dir/trace.json"}));
    // The preceding block printed nothing, so position 0 is the start of this run's own output.
    EXPECT_EQ(0u, output_.find("ERROR ")) << output_;
  }
}

}  // namespace
