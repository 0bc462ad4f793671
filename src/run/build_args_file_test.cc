/*
 * Checks how a Setup run picks up, stores and reports build arguments given by the --args switch,
 * by out/args.qb or by default_args in the dot file. The fixture makes a temporary source tree and
 * diverts console output into a string. A test may then write args.qb, runs DoSetup() on a local
 * Setup, and compares the resulting overrides, the file's contents and the scheduler's gen
 * dependencies. A later Setup in the same test sees the file an earlier one left, so the order of
 * runs matters.
 */
#include "run/build_args_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/files/file_util.h"
#include "printer/build_file_printer.h"
#include "run/run_test_util.h"
#include "run/setup.h"
#include "util/main_task_loop.h"

namespace {

// argv points into the strings of `switches`, so the caller's vector has to stay alive and
// unchanged during the call.
CommandLine MakeCommandLine(const std::vector<std::string>& switches) {
  std::vector<const char*> argv = {"qb", "gen"};
  for (const std::string& s : switches) argv.push_back(s.c_str());
  return CommandLine::FromArgv(static_cast<int>(argv.size()), argv.data());
}

// The name is appended without adding a separator, so the directory must end in a slash:
// "//out/Debug" would give "//out/Debugargs.qb".
TEST(ArgsFileForBuildDirTest, AppendsFileName) {
  EXPECT_EQ("//out/Debug/args.qb", ArgsFileForBuildDir("//out/Debug/").value());
  EXPECT_EQ("/tmp/out/args.qb", ArgsFileForBuildDir("/tmp/out/").value());
}

// A source tree with a dot file and the build directory //out/.
class BuildArgsFileTest : public testing::Test {
 protected:
  BuildArgsFileTest() {
    SetConsoleOutputForTesting(ConsoleMode(), &output_);
    EXPECT_TRUE(tree_.ok());
    EXPECT_TRUE(tree_.WriteFile(".qb",
                                "buildconfig = \"//build/config.qb\"\n"
                                "default_args = { from_dot = 1 }\n"));
    // Must be spelled exactly as Setup spells the path, since IsGenDependency() and the expected
    // error text compare it as a string.
    args_path_ = MakeAbsolutePath(tree_.root()) + "/out/args.qb";
  }
  ~BuildArgsFileTest() override {
    // Detaches the console from output_ before that member is destroyed.
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  }

  bool DoSetup(::Setup* setup, const std::vector<std::string>& switches = {}) {
    std::vector<std::string> all = {"--root=" + tree_.root()};
    all.insert(all.end(), switches.begin(), switches.end());
    return setup->DoSetup("//out/", true, MakeCommandLine(all));
  }

  // The overrides as "name=value" lines, in name order.
  static std::string Overrides(::Setup& setup) {
    std::string text;
    for (const auto& [name, value] : setup.args().GetAllOverrides())
      text += std::string(name) + "=" + value.ToText(true) + "\n";
    return text;
  }

  // The args file's contents, or "<none>".
  std::string ArgsFile() const {
    std::string contents;
    if (!ReadWholeFile(args_path_, &contents)) return "<none>";
    return contents;
  }

  bool IsGenDependency(::Setup& setup) const {
    for (const std::string& path : setup.scheduler().GetGenDependencies()) {
      if (path == args_path_) return true;
    }
    return false;
  }

  MainTaskLoop loop_;
  TempSourceTree tree_;
  std::string args_path_;
  // Collects console text for the whole test; a test that runs several failing setups has to clear
  // it in between.
  std::string output_;
};

TEST_F(BuildArgsFileTest, ArgsSwitchWritesFormattedFile) {
  ::Setup setup;
  ASSERT_TRUE(DoSetup(&setup, {"--args=b=2   a=\"x\" from_dot=3"})) << output_;
  // The user's values replace default_args name by name.
  EXPECT_EQ("a=\"x\"\nb=2\nfrom_dot=3\n", Overrides(setup));
  // The file keeps the order typed, b before a, while Overrides() lists by name.
  EXPECT_EQ("b = 2\na = \"x\"\nfrom_dot = 3\n", ArgsFile());
  EXPECT_TRUE(IsGenDependency(setup));

  // The next run without --args reads what was written.
  ::Setup next;
  ASSERT_TRUE(DoSetup(&next)) << output_;
  EXPECT_EQ("a=\"x\"\nb=2\nfrom_dot=3\n", Overrides(next));
  EXPECT_TRUE(IsGenDependency(next));
  EXPECT_TRUE(next.build_settings().build_args_dependency_files().empty());
}

// The file is printed from the tree the arguments were read from; it must
// come out as formatting their text would lay it out, comments, sorted
// lists and all, and the values read from it must be the ones given.
TEST_F(BuildArgsFileTest, ArgsFileIsTheFormattedText) {
  struct Case {
    const char* args;
    const char* overrides;
  } cases[] = {
      {"# Why.\nx = 1  # Tail.\n\n\n# Alone.\n", "from_dot=1\nx=1\n"},
      {"sources = [ \"b.cc\", \"a.cc\" ]\ny = [ 2,\n 1 ]",
       "from_dot=1\nsources=[\"b.cc\", \"a.cc\"]\ny=[2, 1]\n"},
      {"if (true) { z = { a = 1 } }  # After.",
       "from_dot=1\nz={\n  a = 1\n}\n"},
  };
  for (const Case& c : cases) {
    ::Setup setup;
    ASSERT_TRUE(DoSetup(&setup, {std::string("--args=") + c.args})) << output_;
    // Evaluation comes before printing, so sorting in the written file leaves the value alone:
    // sources stays "b.cc", "a.cc" here.
    EXPECT_EQ(c.overrides, Overrides(setup)) << c.args;
    std::string formatted;
    ASSERT_TRUE(FormatBuildFileText(c.args, DumpTreeFormat::None, &formatted));
    EXPECT_EQ(formatted, ArgsFile()) << c.args;
  }
}

TEST_F(BuildArgsFileTest, EmptyArgsSwitchClearsArguments) {
  ASSERT_TRUE(tree_.WriteFile("out/args.qb", "is_debug = true\n"));
  ::Setup setup;
  // The switch is present but empty, so the header replaces its text. That is only a comment,
  // which drops is_debug and leaves the dot file's from_dot.
  ASSERT_TRUE(DoSetup(&setup, {"--args="})) << output_;
  EXPECT_EQ("from_dot=1\n", Overrides(setup));
  EXPECT_EQ(std::string(kArgsFileHeader) + "\n", ArgsFile());
}

TEST_F(BuildArgsFileTest, NonAsciiArgsAreKept) {
  ASSERT_TRUE(tree_.WriteFile("out/args.qb", "is_debug = true\n"));
  ::Setup setup;
  ASSERT_TRUE(DoSetup(&setup, {"--args=dir = \"/home/j\xC3\xB6rg\""}))
      << output_;
  // Not mistaken for an empty --args, which would wipe args.qb.
  EXPECT_EQ("dir=\"/home/j\xC3\xB6rg\"\nfrom_dot=1\n", Overrides(setup));
  EXPECT_EQ("dir = \"/home/j\xC3\xB6rg\"\n", ArgsFile());
}

TEST_F(BuildArgsFileTest, MissingArgsFile) {
  {
    // Commands other than gen neither create nor need it.
    ::Setup setup;
    ASSERT_TRUE(DoSetup(&setup)) << output_;
    EXPECT_EQ("from_dot=1\n", Overrides(setup));
    // Failing to read the file counts as success with no arguments, and returns before a
    // dependency is added. The next block relies on the file still being absent.
    EXPECT_EQ("<none>", ArgsFile());
    EXPECT_FALSE(IsGenDependency(setup));
  }
  {
    ::Setup setup;
    setup.set_create_missing_args_file(true);
    ASSERT_TRUE(DoSetup(&setup)) << output_;
    EXPECT_EQ(std::string(kArgsFileHeader) + "\n", ArgsFile());
    EXPECT_TRUE(IsGenDependency(setup));
  }
  {
    // An existing file is not replaced.
    ASSERT_TRUE(tree_.WriteFile("out/args.qb", "is_debug = true\n"));
    ::Setup setup;
    setup.set_create_missing_args_file(true);
    // The file exists, so the create flag has no effect and the run reads it instead of writing
    // the header.
    ASSERT_TRUE(DoSetup(&setup)) << output_;
    EXPECT_EQ("from_dot=1\nis_debug=true\n", Overrides(setup));
    EXPECT_EQ("is_debug = true\n", ArgsFile());
  }
}

TEST_F(BuildArgsFileTest, EmptyArgsFileIsADependency) {
  ASSERT_TRUE(tree_.WriteFile("out/args.qb", ""));
  ::Setup setup;
  ASSERT_TRUE(DoSetup(&setup)) << output_;
  EXPECT_EQ("from_dot=1\n", Overrides(setup));
  // The dependency is added before the check for empty contents, so filling in the file later
  // still counts as a change to an input.
  EXPECT_TRUE(IsGenDependency(setup));
}

TEST_F(BuildArgsFileTest, BuildArgumentsNotUsed) {
  ASSERT_TRUE(tree_.WriteFile("out/args.qb", "is_debug = true\n"));
  ::Setup setup;
  setup.set_use_build_arguments(false);
  setup.set_create_missing_args_file(true);
  ASSERT_TRUE(DoSetup(&setup, {"--args=is_debug = false"})) << output_;
  EXPECT_EQ("from_dot=1\n", Overrides(setup));
  // With build arguments off, neither the switch nor the create flag may touch the file.
  EXPECT_EQ("is_debug = true\n", ArgsFile());
  EXPECT_FALSE(IsGenDependency(setup));
}

TEST_F(BuildArgsFileTest, Errors) {
  struct Case {
    const char* args_file;
    std::vector<std::string> switches;
    const char* expected;
  };
  // In the second case "is_debug = " takes 11 characters, so the undefined name starts at column
  // 12. The third has a valid file, which shows that the switch's text is the one parsed.
  const Case kCases[] = {
      {"is_debug = ",
       {},
       "ERROR at build arg file (use \"qb args <out_dir>\" to edit):1:"},
      {"is_debug = undefined_name",
       {},
       "ERROR at build arg file (use \"qb args <out_dir>\" to edit):1:12: "
       "Undefined identifier"},
      {"is_debug = true\n",
       {"--args=is_debug = "},
       "ERROR at the command-line \"--args\":1:"},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(tree_.WriteFile("out/args.qb", c.args_file));
    // Without this, a message left by an earlier case could satisfy the search below.
    output_.clear();
    ::Setup setup;
    EXPECT_FALSE(DoSetup(&setup, c.switches)) << c.expected;
    EXPECT_NE(std::string::npos, output_.find(c.expected))
        << "expected: " << c.expected << "\noutput: " << output_;
    // A text that fails is not written.
    EXPECT_EQ(c.args_file, ArgsFile());
  }
}

TEST_F(BuildArgsFileTest, UnwritableArgsFileFails) {
  // A directory where the file should be.
  ASSERT_TRUE(tree_.WriteFile("out/args.qb/x", ""));
  ::Setup setup;
  // The argument text is valid, so parsing succeeds and the failure comes from replacing the file.
  EXPECT_FALSE(DoSetup(&setup, {"--args=is_debug = true"}));
  EXPECT_NE(std::string::npos,
            output_.find("ERROR Args file could not be written.\nThe file is "
                         "\"" +
                         args_path_ +
                         "\" (FILE_ERROR_ACCESS_DENIED). The previous file, "
                         "if any, was kept.\n"))
      << output_;
  // WriteArgsFile() returns before adding the dependency when the replacement fails.
  EXPECT_FALSE(IsGenDependency(setup));
}

}  // namespace
