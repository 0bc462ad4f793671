/*
 * Checks exec_script by running real shell scripts from a temporary source tree and comparing what
 * comes back: the value, the error text, the recorded file dependencies, the log lines and the
 * trace entries. The fixture writes the scripts; a test then evaluates build file source and reads
 * the error text and variables that result. A marker file left by mark.sh tells whether that
 * script was started, which error text alone can't show. Scope, settings and scheduler are shared
 * within a test, so values, dependencies and the marker carry over from one call to the next.
 */
#include "functions/exec_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_output.h"
#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/test_with_scope.h"
#include "run/run_test_util.h"
#include "run/scheduler.h"
#include "run/trace.h"
#include "util/main_task_loop.h"

namespace {

// The refusal text is held here a second time, so a change of wording in the function shows up as
// a failure. The whitelist tests compare it down to the last newline, so both copies have to
// change together.
constexpr char kDisallowedHelp[] =
    "The use of exec_script use is restricted in this build. exec_script\n"
    "is discouraged because it can slow down the QB run and is easily\n"
    "abused.\n"
    "\n"
    "Generally nontrivial work should be done as build steps rather than\n"
    "when QB is run. For example, if you need to compute a nontrivial\n"
    "preprocessor define, it will be better to have an action target\n"
    "generate a header containing the define rather than blocking the QB\n"
    "run to compute the value.\n"
    "\n"
    "The allowed callers of exec_script is maintained in the \"//.qb\" file\n"
    "if you need to modify the whitelist.\n";

// A build file at the root of a temporary source tree, run with the
// built-in functions and a run's scheduler, and a few scripts:
//   echo.sh    prints "out"
//   args.sh    prints each argument on a line of its own
//   both.sh    prints "out" and "err" to standard error, exits with 0
//   pwd.sh     prints its working directory
//   mark.sh    creates "ran" in the source root
class ExecScriptTest : public EvaluationTest {
 protected:
  // Runs after the members below are constructed, so the tree exists before its root becomes the
  // source root. With the source directory at //, a plain "echo.sh" in a test means the script at
  // the top of that tree.
  ExecScriptTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    setup_.build_settings()->set_root_path(tree_.root());
    setup_.scope()->SetSourceDir(SourceDir("//"));
    WriteScript("echo.sh", "echo out\n");
    WriteScript("args.sh", "for a in \"$@\"; do echo \"$a\"; done\n");
    WriteScript("both.sh", "echo out; echo err >&2\n");
    WriteScript("pwd.sh", "pwd -P\n");
    // The marker is named by its full path because scripts start in the build directory, where a
    // relative "ran" would land instead of where ScriptRan looks.
    WriteScript("mark.sh", "touch \"" + tree_.SystemPath("ran") + "\"\n");
  }

  // An executable shell script at `path` of the source tree.
  void WriteScript(std::string_view path, const std::string& body,
                   const TempSourceTree* tree = nullptr) {
    // A default argument can't refer to a member, so null stands for the main tree.
    if (!tree) tree = &tree_;
    // A failed ASSERT leaves only this helper, not the test that called it, and the macro needs a
    // function that returns void.
    ASSERT_TRUE(tree->WriteFile(path, "#!/bin/sh\n" + body));
    // When no interpreter is set, the file itself is started, so it needs the execute bit as well
    // as the #! line.
    ASSERT_EQ(0, chmod(tree->SystemPath(path).c_str(), 0755));
  }

  // Gives the error text of the run, or an empty string when it succeeded.
  std::string RunFile(std::string_view source) {
    return Run(source, setup_.scope());
  }
  // Gives the value in build file notation: strings in quotes with $ escaped, lists in brackets.
  std::string FileValue(std::string_view name) {
    return ValueOf(name, setup_.scope());
  }
  std::string Path(std::string_view path) const {
    return tree_.SystemPath(path);
  }
  bool ScriptRan() const { return access(Path("ran").c_str(), F_OK) == 0; }

  // Prints the log lines queued so far and returns them.
  std::string FlushLog() {
    std::string output;
    SetConsoleOutputForTesting(ConsoleMode(), &output);
    // The count goes up before the loop starts and comes down in a task posted behind the lines
    // already queued, so RunUntilDone gets to those lines before the work runs out.
    scheduler_.IncrementWorkCount();
    loop_.PostTask([this] { scheduler_.DecrementWorkCount(); });
    EXPECT_TRUE(scheduler_.RunUntilDone());
    // The console writes through a pointer to a local string, so it has to be detached before this
    // method returns.
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
    return output;
  }

  // An empty set and no set differ: the empty one refuses calls from any file, while a null
  // pointer in the settings lifts the restriction.
  void SetWhitelist(std::set<SourceFile> files) {
    setup_.build_settings()->set_exec_script_whitelist(
        std::make_unique<std::set<SourceFile>>(std::move(files)));
  }

  // Members are destroyed in reverse order, so the scope and its settings go first and the
  // scheduler goes before the loop. Keep the loop at the top.
  MainTaskLoop loop_;
  Scheduler scheduler_;
  TempSourceTree tree_;
  TestWithScope setup_;
};

}  // namespace

TEST_F(ExecScriptTest, ArgumentErrors) {
  // The caret line is part of the match. A bad argument is marked where it stands, as in
  // exec_script(1), where twelve columns come before the 1; a wrong count is marked on the
  // function name, eleven columns wide.
  struct {
    const char* source;
    std::string expected;
  } cases[] = {
      {"exec_script()",
       "Wrong number of arguments to exec_script\nexec_script()\n"
       "^----------\nI expected between one and four arguments.\n"},
      {"exec_script(\"mark.sh\", [], \"\", [], 5)",
       "Wrong number of arguments to exec_script\n"
       "exec_script(\"mark.sh\", [], \"\", [], 5)\n^----------\n"
       "I expected between one and four arguments.\n"},
      {"exec_script(1)",
       "This is not a string.\nexec_script(1)\n            ^\n"
       "Instead I see a integer = 1\n"},
      {"exec_script(\"\")",
       "Empty file path.\nexec_script(\"\")\n            ^-\n"
       "You can't use empty strings as file paths.\n"},
      {"exec_script(\"tools/\")",
       "File path ends in a slash.\nexec_script(\"tools/\")\n"
       "            ^-------\n"
       "You specified the path\n  tools/\nand it ends in a slash, indicating "
       "you think it's a directory.\nBut here you're supposed to be listing "
       "a file.\n"},
      {"exec_script(\"mark.sh\", \"a\")",
       "This is not a list.\nexec_script(\"mark.sh\", \"a\")\n"
       "                       ^--\nInstead I see a string = \"a\"\n"},
      {"exec_script(\"mark.sh\", [\"a\", 2])",
       "This is not a string.\nexec_script(\"mark.sh\", [\"a\", 2])\n"
       "                             ^\nInstead I see a integer = 2\n"},
      {"exec_script(\"mark.sh\", [], \"\", \"dep\")",
       "This is not a list.\nexec_script(\"mark.sh\", [], \"\", \"dep\")\n"
       "                               ^----\n"
       "Instead I see a string = \"dep\"\n"},
      {"exec_script(\"mark.sh\", [], \"\", [\"\"])",
       "Empty file path.\nexec_script(\"mark.sh\", [], \"\", [\"\"])\n"
       "                                ^-\n"
       "You can't use empty strings as file paths.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
  // Every one of them failed before the script was started.
  EXPECT_FALSE(ScriptRan());

  // The conversion is looked at only once the script has run.
  EXPECT_EQ(
      "This is not a string.\nexec_script(\"mark.sh\", [], 1)\n"
      "                           ^\nInstead I see a integer = 1\n",
      RunFile("exec_script(\"mark.sh\", [], 1)"));
  // This also gives the earlier check its meaning: mark.sh does leave its marker once it is
  // started.
  EXPECT_TRUE(ScriptRan());
}

TEST_F(ExecScriptTest, OutputBecomesTheResult) {
  // pwd -P prints a path with symbolic links resolved, so the comparison relies on the tree's root
  // being such a path already.
  std::string build_dir = Path("out/Debug");
  // The first three cases name the same script in three ways: relative, from the source root and
  // by system path. They also show what the conversions make of its output "out\n": "string" keeps
  // the newline, "list lines" gives one item without it, and "trim string" cuts it off.
  struct {
    std::string source;
    std::string expected;
  } cases[] = {
      {"x = exec_script(\"echo.sh\", [], \"string\")", "\"out\n\""},
      {"x = exec_script(\"//echo.sh\", [], \"list lines\", [])", "[\"out\"]"},
      {"x = exec_script(\"" + Path("echo.sh") + "\", [], \"trim string\")",
       "\"out\""},
      // Arguments reach the script as they are: no shell in between.
      {"x = exec_script(\"args.sh\", [\"a b\", \"\\$HOME\", \"'q'\", \"*\"], "
       "\"list lines\")",
       "[\"a b\", \"\\$HOME\", \"'q'\", \"*\"]"},
      // Standard error is dropped when the script succeeds.
      {"x = exec_script(\"both.sh\", [], \"list lines\")", "[\"out\"]"},
      // The script runs in the build directory, which is made for it.
      {"x = exec_script(\"pwd.sh\", [], \"trim string\")",
       "\"" + build_dir + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Without this, a value left by the case before could pass for this one's result.
    setup_.scope()->RemoveValue("x");
    EXPECT_EQ("", RunFile(c.source));
    EXPECT_EQ(c.expected, FileValue("x"));
  }

  // Without a conversion the output is dropped and the result is none,
  // which cannot be assigned.
  for (const char* source :
       {"exec_script(\"echo.sh\")", "exec_script(\"echo.sh\", [], \"\")"}) {
    SCOPED_TRACE(source);
    EXPECT_EQ("", RunFile(source));
    // Only the first line, 27 characters long, is compared, because the rest of the message
    // depends on the source.
    EXPECT_EQ("Operator requires a rvalue.",
              RunFile(std::string("y = ") + source).substr(0, 27));
  }
}

TEST_F(ExecScriptTest, FailingScripts) {
  WriteScript("quiet.sh", "exit 3\n");
  WriteScript("loud.sh", "echo out; echo err >&2; exit 1\n");
  // $$ is the shell's own process ID, so the script kills itself and ends without an exit code.
  WriteScript("killed.sh", "kill -KILL $$\n");
  WriteScript("bin/tool.sh", "echo never\n");
  // Takes back the execute bit that WriteScript gave, so the file exists but can't be started. It
  // ends in the same 127 as missing.sh, which doesn't exist.
  ASSERT_EQ(0, chmod(Path("bin/tool.sh").c_str(), 0644));
  std::string current = "Current dir: " + Path("out/Debug/") + "\n";
  // The shape of the message depends on the output. quiet.sh prints nothing, so the text stops at
  // "Returned 3."; loud.sh gets its standard output and standard error quoted under separate
  // headings.
  struct {
    const char* source;
    std::string expected;
  } cases[] = {
      {"exec_script(\"quiet.sh\", [], \"string\")",
       "Script returned non-zero exit code.\n"
       "exec_script(\"quiet.sh\", [], \"string\")\n^----------\n" +
           current + "Command: " + Path("quiet.sh") + "\nReturned 3.\n"},
      {"exec_script(\"loud.sh\", [\"x\", \"y\"])",
       "Script returned non-zero exit code.\n"
       "exec_script(\"loud.sh\", [\"x\", \"y\"])\n^----------\n" +
           current + "Command: " + Path("loud.sh") +
           " x y\nReturned 1 and printed out:\n\nout\n\nstderr:\n\nerr\n\n"},
      // A program that cannot be started ends with 127.
      {"exec_script(\"bin/tool.sh\")",
       "Script returned non-zero exit code.\nexec_script(\"bin/tool.sh\")\n"
       "^----------\n" +
           current + "Command: " + Path("bin/tool.sh") + "\nReturned 127.\n"},
      {"exec_script(\"missing.sh\")",
       "Script returned non-zero exit code.\nexec_script(\"missing.sh\")\n"
       "^----------\n" +
           current + "Command: " + Path("missing.sh") + "\nReturned 127.\n"},
      // A script ended by a signal did not run to an end.
      {"exec_script(\"killed.sh\")",
       "Could not execute interpreter.\nexec_script(\"killed.sh\")\n"
       "^----------\nI was trying to execute \"\".\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

// The script never runs anywhere but in the build directory: when that
// cannot be made, the child does not start it.
TEST_F(ExecScriptTest, BuildDirectoryThatCannotBeMade) {
  // A regular file takes the name "out", so out/Debug can't be created below it.
  ASSERT_TRUE(tree_.WriteFile("out", "a file where a directory belongs"));
  EXPECT_EQ(
      "Script returned non-zero exit code.\nexec_script(\"mark.sh\")\n"
      "^----------\nCurrent dir: " +
          Path("out/Debug/") + "\nCommand: " + Path("mark.sh") +
          "\nReturned 127.\n",
      RunFile("exec_script(\"mark.sh\")"));
  // mark.sh writes to a full path, so the marker would appear whichever directory it had been
  // started in.
  EXPECT_FALSE(ScriptRan());
}

TEST_F(ExecScriptTest, Interpreter) {
  // Not executable: only the interpreter can run it.
  ASSERT_TRUE(tree_.WriteFile("plain.sh", "echo \"$0\" \"$@\"\n"));
  // The setting has white space on both sides, as text read from a command or file may have. It
  // must be trimmed before it can name a program.
  setup_.build_settings()->set_python_path(" /bin/sh\n");
  // The script prints $0, which shows that the shell was handed the script's full path first and
  // the call's arguments after it.
  EXPECT_EQ("", RunFile("x = exec_script(\"plain.sh\", [\"a\"], \"string\")"));
  EXPECT_EQ("\"" + Path("plain.sh") + " a\n\"", FileValue("x"));

  ASSERT_TRUE(tree_.WriteFile("fail.sh", "exit 2\n"));
  EXPECT_EQ(
      "Script returned non-zero exit code.\nexec_script(\"fail.sh\", [\"a\"])\n"
      "^----------\nCurrent dir: " +
          Path("out/Debug/") + "\nCommand: /bin/sh " + Path("fail.sh") +
          " a\nReturned 2.\n",
      RunFile("exec_script(\"fail.sh\", [\"a\"])"));

  // Here the message quotes the setting as it was given, space and newline included, whereas the
  // "Command:" line above shows it trimmed.
  ASSERT_TRUE(tree_.WriteFile("killed.sh", "kill -KILL $$\n"));
  EXPECT_EQ(
      "Could not execute interpreter.\nexec_script(\"killed.sh\")\n"
      "^----------\nI was trying to execute \" /bin/sh\n\".\n",
      RunFile("exec_script(\"killed.sh\")"));

  setup_.build_settings()->set_python_path("qb-no-such-interpreter");
  std::string missing = RunFile("exec_script(\"plain.sh\")");
  // Only the start and the command part are compared, which leaves out what may be printed between
  // or after them.
  EXPECT_EQ(0u, missing.find("Script returned non-zero exit code.\n"))
      << missing;
  EXPECT_NE(std::string::npos,
            missing.find("\nCommand: qb-no-such-interpreter " +
                         Path("plain.sh") + "\nReturned 127.\n"))
      << missing;
}

TEST_F(ExecScriptTest, SecondarySourceTree) {
  TempSourceTree secondary;
  ASSERT_TRUE(secondary.ok());
  setup_.build_settings()->set_secondary_source_path(secondary.root());
  WriteScript("tools/gen.sh", "echo secondary\n", &secondary);
  // echo.sh now exists in both trees, while gen.sh is only in the secondary one. The main tree is
  // tried first, so y must be "out" and not "shadowed".
  WriteScript("echo.sh", "echo shadowed\n", &secondary);
  EXPECT_EQ("", RunFile("x = exec_script(\"//tools/gen.sh\", [], \"trim "
                        "string\", [\"//tools/data.txt\"])\n"
                        "y = exec_script(\"echo.sh\", [], \"trim string\")"));
  EXPECT_EQ("\"secondary\"", FileValue("x"));
  EXPECT_EQ("\"out\"", FileValue("y"));
  // The dependency is not looked for in the secondary tree.
  EXPECT_EQ((std::vector<std::string>{secondary.SystemPath("tools/gen.sh"),
                                      Path("tools/data.txt"), Path("echo.sh")}),
            scheduler_.GetGenDependencies());
}

TEST_F(ExecScriptTest, GenerationDependencies) {
  ASSERT_TRUE(tree_.WriteFile("sub/BUILD.qb", ""));
  // Relative names now start at //sub/: "../echo.sh" leads back to the root and "data.txt" becomes
  // sub/data.txt.
  setup_.scope()->SetSourceDir(SourceDir("//sub/"));
  // Neither dependency exists on disk. Names are recorded without a look at the files, so a
  // missing one is no error.
  EXPECT_EQ("", RunFile("exec_script(\"../echo.sh\", [], \"\", "
                        "[\"data.txt\", \"//other/x.json\"])"));
  EXPECT_EQ((std::vector<std::string>{Path("echo.sh"), Path("sub/data.txt"),
                                      Path("other/x.json")}),
            scheduler_.GetGenDependencies());

  // Recorded also when a later argument stops the call before the script
  // runs: an integer among the arguments, a bad dependency.
  EXPECT_EQ(
      "This is not a string.\n"
      "exec_script(\"//mark.sh\", [1], \"\", [\"in.txt\"])\n"
      "                          ^\nInstead I see a integer = 1\n",
      RunFile("exec_script(\"//mark.sh\", [1], \"\", [\"in.txt\"])"));
  // The list is recorded item by item until the bad one: "a" is kept, 2 stops the call, and "b" is
  // not reached.
  EXPECT_EQ(
      "This is not a string.\n"
      "exec_script(\"//mark.sh\", [], \"\", [\"a\", 2, \"b\"])\n"
      "                                       ^\n"
      "Instead I see a integer = 2\n",
      RunFile("exec_script(\"//mark.sh\", [], \"\", [\"a\", 2, \"b\"])"));
  EXPECT_FALSE(ScriptRan());
  // The scheduler keeps adding to one list, in call order and with duplicates, so mark.sh stands
  // there twice. That sub/in.txt is present although the argument 1 was bad shows that
  // dependencies are read before the script's arguments.
  EXPECT_EQ(
      (std::vector<std::string>{
          Path("echo.sh"), Path("sub/data.txt"), Path("other/x.json"),
          Path("mark.sh"), Path("sub/in.txt"), Path("mark.sh"), Path("sub/a")}),
      scheduler_.GetGenDependencies());
}

TEST_F(ExecScriptTest, Whitelist) {
  // This error underlines the call up to its closing parenthesis, 21 columns here, not just the
  // function name.
  const std::string kRefused =
      "Disallowed exec_script call.\nexec_script(\"mark.sh\")\n"
      "^--------------------\n" +
      std::string(kDisallowedHelp);

  SetWhitelist({});
  EXPECT_EQ(kRefused, RunFile("exec_script(\"mark.sh\")"));
  // The source under test counts as //test/BUILD.qb, so an entry for another file doesn't help it.
  SetWhitelist({SourceFile("//other/BUILD.qb")});
  EXPECT_EQ(kRefused, RunFile("exec_script(\"mark.sh\")"));
  EXPECT_FALSE(ScriptRan());
  // Refused before anything was looked at or recorded.
  EXPECT_EQ(kRefused.substr(0, kRefused.find('\n')),
            RunFile("exec_script(1)").substr(0, kRefused.find('\n')));
  EXPECT_TRUE(scheduler_.GetGenDependencies().empty());

  // One matching entry is enough, whatever else the set holds.
  SetWhitelist({SourceFile("//other/BUILD.qb"), SourceFile("//test/BUILD.qb")});
  EXPECT_EQ("", RunFile("exec_script(\"mark.sh\")"));
  EXPECT_TRUE(ScriptRan());
}

// Text made from a script's output belongs to no file, so no whitelist entry
// can allow it: otherwise an allowed script could hand out calls that the
// whitelist refuses.
TEST_F(ExecScriptTest, WhitelistRefusesCallsInConvertedText) {
  // The script prints a call as text, and the "scope" conversion evaluates that text as build
  // code. The outer call is allowed by the entry below, so the refusal can only come from the
  // inner one.
  WriteScript("emit.sh", "echo 'exec_script(\"//mark.sh\")'\n");
  SetWhitelist({SourceFile("//test/BUILD.qb")});
  EXPECT_EQ(
      "Disallowed exec_script call.\nexec_script(\"//mark.sh\")\n"
      "^----------------------\n" +
          std::string(kDisallowedHelp),
      RunFile("x = exec_script(\"emit.sh\", [], \"scope\")"));
  EXPECT_FALSE(ScriptRan());

  // Without a whitelist such text may run scripts like any other.
  setup_.build_settings()->set_exec_script_whitelist(nullptr);
  EXPECT_EQ("", RunFile("x = exec_script(\"emit.sh\", [], \"scope\")"));
  EXPECT_TRUE(ScriptRan());
}

TEST_F(ExecScriptTest, VerboseLogLines) {
  scheduler_.set_verbose_logging(true);
  EXPECT_EQ("", RunFile("exec_script(\"echo.sh\", [\"a\", \"b\"])"));
  EXPECT_EQ("Script returned non-zero exit code.",
            RunFile("exec_script(\"missing.sh\")").substr(0, 35));
  std::string log = FlushLog();
  // The first line of a pair has the system path and arguments, the second the name from the
  // source root and a time that varies. The whole log has to match, so an extra line would fail,
  // and the script that couldn't be started must have its pair too.
  std::regex expected("Executing " + Path("echo.sh") +
                      " a b\n"
                      "Executing //echo.sh took [0-9]+ms\n"
                      "Executing " +
                      Path("missing.sh") +
                      "\n"
                      "Executing //missing.sh took [0-9]+ms\n");
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST_F(ExecScriptTest, TraceItems) {
  EnableTracing();
  // The trace log is global and may already hold entries, so the new ones are counted from here.
  size_t before = g_trace_log->GetEntries().size();
  // With an interpreter set, fail.sh can do without the execute bit. The traced command lines
  // below still begin with the script, not with /bin/sh.
  setup_.build_settings()->set_python_path("/bin/sh");
  EXPECT_EQ("", RunFile("exec_script(\"echo.sh\", [\"a\"])"));
  ASSERT_TRUE(tree_.WriteFile("fail.sh", "exit 1\n"));
  EXPECT_NE("", RunFile("exec_script(\"//fail.sh\")"));

  std::vector<const TraceItem*> entries = g_trace_log->GetEntries();
  ASSERT_EQ(before + 2, entries.size());
  const TraceItem* ok = entries[before];
  EXPECT_EQ(TraceItemType::ScriptExec, ok->kind);
  EXPECT_EQ("//echo.sh", ok->name);
  EXPECT_EQ("//toolchain:default", ok->toolchain);
  EXPECT_EQ(Path("echo.sh") + " a", ok->cmdline);
  // Two clock readings may be equal for a quick script, so equality is accepted.
  EXPECT_LE(ok->start, ok->finish);
  // A failed call is traced too.
  EXPECT_EQ("//fail.sh", entries[before + 1]->name);
  EXPECT_EQ(Path("fail.sh"), entries[before + 1]->cmdline);
}
