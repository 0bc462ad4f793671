/*
 * Tests two text helpers of the args command: dropping a switch for the regeneration run and
 * building the editor's shell text.
 */
#include "commands/command_args.h"

#include <string>
#include <vector>

#include "base/command_line.h"
#include "gtest/gtest.h"

namespace {

TEST(ArgsCommandLineTest, RegenerationDropsOnlyArgsSwitch) {
  // The bare "--" ends the switches, so the last entry is a plain argument and must survive the
  // removal.
  const char* argv[] = {"qb",     "args",    "--args=a = 1", "out",
                        "--time", "--threads=3", "--", "--args=x"};
  CommandLine line = CommandLine::FromArgv(8, argv);
  CommandLine without = CommandLineWithoutArgsSwitch(line);

  EXPECT_FALSE(without.HasSwitch("args"));
  EXPECT_TRUE(without.HasSwitch("time"));
  EXPECT_EQ("3", without.GetSwitchValue("threads"));
  EXPECT_EQ(line.GetProgram(), without.GetProgram());
  // Plain arguments stay plain, also one that looks like the switch.
  EXPECT_EQ(line.Args(), without.Args());
  EXPECT_EQ(line.GetArgs(), without.GetArgs());
}

// Quoting "$1" keeps a path with blanks whole, while the editor's own flags stay separate words.
TEST(ArgsCommandLineTest, EditorGetsThePathAsAnArgument) {
  struct Case {
    const char* editor;
    const char* command;
  } cases[] = {
      {"vi", "vi \"$1\""},
      {"code -w", "code -w \"$1\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.command, EditorShellCommand(c.editor)) << c.editor;
}

}  // namespace
