/*
 * Runs the real set-up over a temporary source tree for the query tests. The constructor captures
 * console output and enters the tree, Run() writes the files and carries out the set-up, and
 * FindTarget() searches what that generated, so it needs an earlier Run(). The working directory
 * belongs to the whole process, so two of these objects must not overlap.
 */
#include "description/query_test_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/files/file_util.h"
#include "functions/install.h"
#include "model/label.h"
#include "model/target.h"

namespace {

// One loop body defines both toolchains, so they differ only in name.
constexpr char kToolchainFile[] = R"(foreach(name, [ "default", "other" ]) {
  toolchain(name) {
    tool("stamp") {
      command = "touch {{output}}"
    }
    tool("cxx") {
      command = "c++ -c {{source}} -o {{output}}"
      outputs = [ "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o" ]
    }
    tool("alink") {
      command = "ar rcs {{output}} {{inputs}}"
      outputs = [ "{{target_out_dir}}/{{target_output_name}}{{output_extension}}" ]
      default_output_extension = ".a"
      output_prefix = "lib"
    }
    tool("link") {
      command = "c++ -o {{output}} {{inputs}}"
      outputs = [ "{{root_out_dir}}/{{target_output_name}}" ]
    }
  }
}
)";

}  // namespace

QueryTestRun::QueryTestRun() {
  // A local static is initialized once per process, so the functions are installed once however
  // many runs a test program makes.
  static bool installed = (InstallBuiltinFunctions(), true);
  (void)installed;
  SetConsoleOutputForTesting(ConsoleMode(), &output_);
  EXPECT_TRUE(tree_.ok());
  char buffer[4096];
  // If this fails, previous_dir_ stays empty and the destructor does not change directory.
  if (getcwd(buffer, sizeof(buffer))) previous_dir_ = buffer;
  EXPECT_EQ(0, chdir(tree_.root().c_str()));
}

QueryTestRun::~QueryTestRun() {
  // Destroyed while the console is still captured and the tree is still the working directory.
  setup_.reset();
  SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  if (!previous_dir_.empty()) {
    EXPECT_EQ(0, chdir(previous_dir_.c_str()));
  }
}

bool QueryTestRun::Run(const std::map<std::string, std::string>& files,
                       const std::vector<std::string>& switches) {
  std::map<std::string, std::string> all = {
      {".qb", "buildconfig = \"//build/config.qb\"\n"},
      {"build/config.qb", "set_default_toolchain(\"//tc:default\")\n"},
      {"tc/BUILD.qb", kToolchainFile},
  };
  // Assignment lets a caller's file replace the default of the same path, such as ".qb"; insert()
  // would keep the default.
  for (const auto& [path, contents] : files) all[path] = contents;
  for (const auto& [path, contents] : all) {
    if (!tree_.WriteFile(path, contents)) return false;
  }

  std::vector<std::string> arguments = {"qb", "ls",
                                        "--root=" + MakeAbsolutePath(tree_.root())};
  arguments.insert(arguments.end(), switches.begin(), switches.end());
  // These pointers lead into the strings of `arguments`, so they are collected only after its last
  // insertion.
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  CommandLine command_line =
      CommandLine::FromArgv(static_cast<int>(argv.size()), argv.data());

  setup_ = std::make_unique<Setup>();
  // Run() is skipped when DoSetup() fails.
  return setup_->DoSetup("//out/", true, command_line) &&
         setup_->Run(command_line);
}

const Target* QueryTestRun::FindTarget(std::string_view label) const {
  for (const Target* target : setup_->builder().GetAllGeneratedTargets()) {
    // Compared with the toolchain shown, since the same target may exist in both "default" and
    // "other".
    if (target->label().GetUserVisibleName(true) == label) return target;
  }
  return nullptr;
}
