/*
 * Exercises the preparation step of a run on its own: the tests write small source trees into
 * temporary directories, call DoSetup() on them, and compare the settings it leaves behind or the
 * text it printed. Console output is captured in a string of the fixture. Run() is not called
 * here, which is why one main task loop in the fixture can serve several set-ups in a row. Dot
 * files and working directory have to be in place before DoSetup(), since it reads them during the
 * call.
 */
#include "run/setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/files/file_util.h"
#include "lang/input_file.h"
#include "run/run_test_util.h"
#include "util/main_task_loop.h"

namespace {

// A command line "qb gen" with `switches`.
CommandLine MakeCommandLine(const std::vector<std::string>& switches) {
  // The two fixed entries are the program name and the command, so the first switch lands at index
  // 2. The pointers borrow the text of `switches`, which must stay unchanged until FromArgv() has
  // returned.
  std::vector<const char*> argv = {"qb", "gen"};
  for (const std::string& s : switches) argv.push_back(s.c_str());
  return CommandLine::FromArgv(static_cast<int>(argv.size()), argv.data());
}

// Changes the working directory for the life of the object.
class ScopedWorkingDir {
 public:
  explicit ScopedWorkingDir(const std::string& dir) {
    char buffer[4096];
    // When getcwd() fails, previous_ stays empty and the chdir() in the destructor then fails its
    // expectation, so the problem shows up in the test result.
    if (getcwd(buffer, sizeof(buffer))) previous_ = buffer;
    // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a constructor or
    // destructor.
    EXPECT_EQ(0, chdir(dir.c_str())) << dir;
  }
  // Declare the object after the trees it points into: it is then destroyed first, and the process
  // has left a temporary directory before that tree's object goes away.
  ~ScopedWorkingDir() { EXPECT_EQ(0, chdir(previous_.c_str())); }

 private:
  std::string previous_;
};

class SetupTest : public testing::Test {
 protected:
  SetupTest() {
    SetConsoleOutputForTesting(ConsoleMode(), &output_);
    EXPECT_TRUE(tree_.ok());
    // Set-up reports paths below the absolute form of the root, while an error about a switch
    // repeats the path as it was given. Expectations therefore choose between real_root_ and
    // tree_.root().
    real_root_ = MakeAbsolutePath(tree_.root());
  }
  // Runs before output_ is destroyed, so the console never keeps a pointer to a dead string.
  ~SetupTest() override { SetConsoleOutputForTesting(ConsoleMode(), nullptr); }

  // Writes the dot file.
  void WriteDotFile(std::string_view contents) {
    // A failed ASSERT leaves this helper and not the calling test, which goes on with the failure
    // recorded.
    ASSERT_TRUE(tree_.WriteFile(".qb", contents));
  }

  // DoSetup() on a new set-up with --root naming the tree, the build
  // directory //out/ (made when missing) and `switches`.
  bool DoSetup(::Setup* setup, const std::vector<std::string>& switches = {}) {
    std::vector<std::string> all = {"--root=" + tree_.root()};
    all.insert(all.end(), switches.begin(), switches.end());
    // The second argument is force_create: these trees have no build.ninja, and without it the
    // build directory would be refused.
    return setup->DoSetup("//out/", true, MakeCommandLine(all));
  }

  // Kept as a member so that it is current before a test body creates its set-up and still exists
  // when that local set-up is destroyed.
  MainTaskLoop loop_;
  TempSourceTree tree_;
  std::string real_root_;
  std::string output_;
};

TEST_F(SetupTest, FindDotFileSearchesUpward) {
  WriteDotFile("buildconfig = \"//build/config.qb\"\n");
  // Written for its directories: the search below starts in a/b, two levels under the dot file.
  ASSERT_TRUE(tree_.WriteFile("a/b/file.txt", ""));
  EXPECT_EQ(tree_.root() + "/.qb", FindDotFile(tree_.root() + "/a/b"));
  // The search includes the directory it starts in.
  EXPECT_EQ(tree_.root() + "/.qb", FindDotFile(tree_.root()));
  // Nothing above a directory of /tmp holds a dot file.
  TempSourceTree empty;
  EXPECT_EQ("", FindDotFile(empty.root()));
}

TEST_F(SetupTest, SourceRootFromWorkingDirectory) {
  WriteDotFile("buildconfig = \"//build/config.qb\"\n");
  ASSERT_TRUE(tree_.WriteFile("a/b/file.txt", ""));
  TempSourceTree elsewhere;
  // This dot file names a different build config, so picking it up by mistake would show as
  // "//other.qb" in the check of build_config_file() below.
  ASSERT_TRUE(elsewhere.WriteFile(".qb", "buildconfig = \"//other.qb\"\n"));
  ScopedWorkingDir cwd(tree_.root() + "/a/b");

  struct Case {
    std::vector<std::string> switches;
  };
  // --dotfile counts only with --root, and --root= is no root at all.
  const Case kCases[] = {
      {{}},
      {{"--dotfile=" + elsewhere.root() + "/.qb"}},
      {{"--root="}},
      {{"--root=", "--dotfile=" + elsewhere.root() + "/.qb"}},
  };
  for (const Case& c : kCases) {
    ::Setup setup;
    // No case gives a usable --root, so the root has to come from walking up: a/b, then a, then
    // the tree's top, where .qb lies.
    ASSERT_TRUE(setup.DoSetup("//out/", true, MakeCommandLine(c.switches)))
        << output_;
    EXPECT_EQ(real_root_, setup.build_settings().root_path());
    // Empty although a dot file was read: the name is recorded just for one chosen with --dotfile
    // alongside --root.
    EXPECT_EQ("", setup.build_settings().dotfile_name());
    EXPECT_EQ("//build/config.qb",
              setup.build_settings().build_config_file().value());
    EXPECT_EQ("//out/", setup.build_settings().build_dir().value());
    ASSERT_TRUE(setup.dot_input());
    // A dot file inside the root is named relative to it, and error locations such as "//.qb:2:8"
    // use that name.
    EXPECT_EQ("//.qb", setup.dot_input()->name());
  }
}

TEST_F(SetupTest, RootAndDotfileSwitches) {
  WriteDotFile("buildconfig = \"//build/config.qb\"\n");
  TempSourceTree elsewhere;
  ASSERT_TRUE(elsewhere.WriteFile("my.qb", "buildconfig = \"//other.qb\"\n"));
  const std::string dotfile = MakeAbsolutePath(elsewhere.root()) + "/my.qb";

  {
    ::Setup setup;
    ASSERT_TRUE(DoSetup(&setup)) << output_;
    EXPECT_EQ(real_root_, setup.build_settings().root_path());
    EXPECT_EQ("", setup.build_settings().dotfile_name());
  }
  {
    // A dot file outside the root is the dot file, and only then is its
    // name kept (for the regeneration command).
    ::Setup setup;
    ASSERT_TRUE(DoSetup(&setup, {"--dotfile=" + dotfile})) << output_;
    EXPECT_EQ(real_root_, setup.build_settings().root_path());
    EXPECT_EQ(dotfile, setup.build_settings().dotfile_name());
    // The tree has its own .qb with "//build/config.qb", so this value proves that the switch
    // replaces that file and does not merge with it.
    EXPECT_EQ("//other.qb", setup.build_settings().build_config_file().value());
    // It is a generation dependency of the run.
    EXPECT_EQ(std::vector<std::string>{dotfile},
              setup.scheduler().GetGenDependencies());
  }
}

TEST_F(SetupTest, DotFileKeys) {
  ASSERT_TRUE(tree_.WriteFile("foo/bar.py", ""));
  WriteDotFile(
      "buildconfig = \"//build/config.qb\"\n"
      "root = \"//foo:bar\"\n"
      "secondary_source = \"//secondary/\"\n"
      "check_targets = [ \"//foo/*\", \"//bar:baz\" ]\n"
      "check_system_includes = true\n"
      "exec_script_whitelist = [ \"//foo/bar.py\", \"foo/bar.py\", "
      "\"//baz.py\" ]\n"
      "default_args = { is_debug = false }\n"
      "arg_file_template = \"//build/args_template.qb\"\n"
      "script_executable = \"python3\"\n");
  ::Setup setup;
  ASSERT_TRUE(DoSetup(&setup)) << output_;

  const BuildSettings& settings = setup.build_settings();
  // The value of `root` is used twice: the whole label becomes the root target, and its directory
  // part alone selects the first build file, so "//foo:bar" leads to "//foo/BUILD.qb".
  EXPECT_EQ("//foo:bar",
            settings.root_target_label().GetUserVisibleName(false));
  EXPECT_EQ("//foo/BUILD.qb", setup.first_build_file().value());
  // The source-absolute directory is turned into a file-system path that keeps its final slash.
  EXPECT_EQ(real_root_ + "/secondary/", settings.secondary_source_path());
  ASSERT_TRUE(setup.header_check_patterns());
  EXPECT_EQ(2u, setup.header_check_patterns()->size());
  EXPECT_TRUE(setup.check_system_includes());
  ASSERT_TRUE(settings.exec_script_whitelist());
  // A file named twice is kept once.
  EXPECT_EQ((std::set<SourceFile>{SourceFile("//baz.py"),
                                  SourceFile("//foo/bar.py")}),
            *settings.exec_script_whitelist());
  EXPECT_EQ("//build/args_template.qb",
            settings.arg_file_template_path().value());
  EXPECT_EQ("python3", settings.python_path());
  // Values of default_args arrive as overrides of the build arguments, though no --args switch was
  // given.
  Scope::KeyValueMap overrides = setup.args().GetAllOverrides();
  ASSERT_EQ(1u, overrides.count("is_debug"));
  EXPECT_EQ("false", overrides.at("is_debug").ToText(true));
}

TEST_F(SetupTest, DotFileDefaults) {
  WriteDotFile("buildconfig = \"//build/config.qb\"\n");
  ::Setup setup;
  ASSERT_TRUE(DoSetup(&setup)) << output_;

  const BuildSettings& settings = setup.build_settings();
  EXPECT_EQ("//:", settings.root_target_label().GetUserVisibleName(false));
  EXPECT_EQ("//BUILD.qb", setup.first_build_file().value());
  EXPECT_EQ("", settings.secondary_source_path());
  // Null differs from an empty list: without check_targets a header check covers all targets, as
  // the HeaderCheck test of whole runs shows.
  EXPECT_FALSE(setup.header_check_patterns());
  EXPECT_FALSE(setup.check_system_includes());
  EXPECT_FALSE(settings.exec_script_whitelist());
  EXPECT_TRUE(settings.arg_file_template_path().is_null());
  EXPECT_EQ("python", settings.python_path());
  EXPECT_TRUE(setup.args().GetAllOverrides().empty());
}

TEST_F(SetupTest, ScriptExecutable) {
  struct Case {
    // Pasted into the dot file as source text, so a string has to bring its own quotes, and 42
    // without them is an integer.
    const char* dot_file_value;  // Null: not set.
    std::vector<std::string> switches;
    const char* python_path;
  };
  const Case kCases[] = {
      {nullptr, {}, "python"},
      {"\"/usr/bin/python3\"", {}, "/usr/bin/python3"},
      // An empty interpreter runs scripts directly.
      {"\"\"", {}, ""},
      // The switch wins; the dot file's value is then neither type-checked
      // nor reported as unused.
      {"\"python3\"", {"--script-executable=py"}, "py"},
      {"42", {"--script-executable=py"}, "py"},
      {"\"python3\"", {"--script-executable="}, ""},
  };
  for (const Case& c : kCases) {
    std::string dot_file = "buildconfig = \"//build/config.qb\"\n";
    // An empty value is not the same as an unset one: null leaves the default "python", while a
    // quoted empty string gives an empty path.
    if (c.dot_file_value)
      dot_file += std::string("script_executable = ") + c.dot_file_value;
    WriteDotFile(dot_file);
    ::Setup setup;
    ASSERT_TRUE(DoSetup(&setup, c.switches)) << dot_file << output_;
    EXPECT_EQ(c.python_path, setup.build_settings().python_path()) << dot_file;
  }
}

TEST_F(SetupTest, Errors) {
  const std::string root_switch = "--root=" + tree_.root();
  struct Case {
    const char* dot_file;  // Null: no dot file.
    std::vector<std::string> switches;
    std::string expected;  // Expected in the output.
  };
  // Locations count from 1. In the second line `root = ""` the opening quote is the eighth
  // character, hence "2:8". The second case has a valid .qb beside the missing --dotfile, which
  // shows that a failed --dotfile does not fall back to it.
  const Case kCases[] = {
      {nullptr,
       {"--root=" + tree_.root() + "/missing"},
       "ERROR Root source path not found.\nThe path \"" + tree_.root() +
           "/missing\" doesn't exist.\n"},
      {"buildconfig = \"//b.qb\"",
       {root_switch, "--dotfile=" + tree_.root() + "/missing.qb"},
       "ERROR Could not load dotfile.\nThe file \"" + tree_.root() +
           "/missing.qb\" couldn't be loaded.\n"},
      {nullptr,
       {root_switch},
       "ERROR Could not load dotfile.\nThe file \"" + real_root_ +
           "/.qb\" couldn't be loaded\n"},
      {"",
       {root_switch},
       "ERROR No build config file.\nYour .qb file (\"" + real_root_ +
           "/.qb\")\ndidn't specify a \"buildconfig\" value.\n"},
      {"buildconfig = 1", {root_switch}, "This is not a string."},
      {"buildconfig = \"//b.qb\"\nroot = \"\"",
       {root_switch},
       "ERROR at //.qb:2:8: Dependency string is empty."},
      {"buildconfig = \"//b.qb\"\ncheck_targets = \"//foo\"",
       {root_switch},
       "This is not a list."},
      {"buildconfig = \"//b.qb\"\ncheck_system_includes = \"yes\"",
       {root_switch},
       "This is not a boolean."},
      {"buildconfig = \"//b.qb\"\nexec_script_whitelist = [ \"//a.py\", 1 ]",
       {root_switch},
       "This is not a string."},
      {"buildconfig = \"//b.qb\"\ndefault_args = 1",
       {root_switch},
       "This is not a scope."},
      {"buildconfig = \"//b.qb\"\nscript_executable = 1",
       {root_switch},
       "This is not a string."},
      {"buildconfig = \"//b.qb\"\nbuildconfg = \"//c.qb\"",
       {root_switch},
       "Assignment had no effect.\nbuildconfg = \"//c.qb\"\n"},
      {"buildconfig = ", {root_switch}, "ERROR at //.qb:1:"},
  };
  for (const Case& c : kCases) {
    // Removes the dot file of the preceding case, so that a null entry really runs without one.
    // The result is ignored because the file may not exist yet.
    unlink(tree_.SystemPath(".qb").c_str());
    if (c.dot_file) WriteDotFile(c.dot_file);
    // Otherwise a message of an earlier case could satisfy the search below.
    output_.clear();
    ::Setup setup;
    EXPECT_FALSE(setup.DoSetup("//out/", true, MakeCommandLine(c.switches)))
        << c.expected;
    // A substring search, since several entries give just the distinctive part of a longer message
    // with location and source excerpt.
    EXPECT_NE(std::string::npos, output_.find(c.expected))
        << "expected: " << c.expected << "\noutput: " << output_;
  }
}

TEST_F(SetupTest, UnusedDotFileValueReportedAfterBuildArguments) {
  WriteDotFile("buildconfig = \"//b.qb\"\nbuildconfg = \"//c.qb\"");
  ::Setup setup;
  // The misspelled key makes DoSetup() return false, yet the arguments given here must have been
  // taken in by then.
  EXPECT_FALSE(DoSetup(&setup, {"--args=is_debug = true"}));
  EXPECT_NE(std::string::npos, output_.find("Assignment had no effect."));
  // Every earlier step has run, the build arguments included.
  EXPECT_EQ(1u, setup.args().GetAllOverrides().count("is_debug"));
}

TEST_F(SetupTest, BuildDirectory) {
  WriteDotFile("buildconfig = \"//build/config.qb\"\n");
  {
    // A command that needs an existing build creates the directory, then
    // refuses it.
    ::Setup setup;
    // The false is force_create, so the directory must already hold a build.ninja.
    EXPECT_FALSE(setup.DoSetup("//out/Debug", false,
                               MakeCommandLine({"--root=" + tree_.root()})));
    EXPECT_NE(std::string::npos,
              output_.find("ERROR Not a build directory.\nThis command "
                           "requires an existing build directory. I "
                           "interpreted your input\n\"//out/Debug\" as:\n  " +
                           real_root_ +
                           "/out/Debug/\nwhich doesn't seem to "
                           "contain a previously-generated build.\n"))
        << output_;
    struct stat info;
    // The refusal leaves the new directory behind.
    EXPECT_EQ(0, stat(tree_.SystemPath("out/Debug").c_str(), &info));
  }
  // An empty file is enough: its presence marks the directory as a build, whatever its content.
  ASSERT_TRUE(tree_.WriteFile("out/Debug/build.ninja", ""));
  {
    ::Setup setup;
    ASSERT_TRUE(setup.DoSetup("//out/Debug", false,
                              MakeCommandLine({"--root=" + tree_.root()})))
        << output_;
    // The input had no final slash; the stored directory has one.
    EXPECT_EQ("//out/Debug/", setup.build_settings().build_dir().value());
  }
  {
    // Outside the source tree the directory is system-absolute.
    TempSourceTree outside;
    const std::string real_outside = MakeAbsolutePath(outside.root());
    ::Setup setup;
    ASSERT_TRUE(setup.DoSetup(real_outside + "/out", true,
                              MakeCommandLine({"--root=" + tree_.root()})))
        << output_;
    EXPECT_EQ(real_outside + "/out/",
              setup.build_settings().build_dir().value());
  }
  {
    // Relative to the working directory.
    ASSERT_TRUE(tree_.WriteFile("src/x.txt", ""));
    ScopedWorkingDir cwd(tree_.root() + "/src");
    ::Setup setup;
    // With no --root, two things depend on the working directory src: the dot file is found one
    // level up, and "../out/Rel" is resolved from src and then expressed relative to the source
    // root.
    ASSERT_TRUE(setup.DoSetup("../out/Rel", true, MakeCommandLine({})))
        << output_;
    EXPECT_EQ("//out/Rel/", setup.build_settings().build_dir().value());
  }
}

}  // namespace
