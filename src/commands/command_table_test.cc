#include "commands/command_table.h"

#include <iterator>
#include <string>

#include "commands/command_format.h"
#include "commands/command_gen.h"
#include "gtest/gtest.h"

namespace {

TEST(CommandTableTest, BuiltOnceAndWellFormed) {
  const CommandTable& table = GetCommandTable();
  EXPECT_EQ(&table, &GetCommandTable());

  std::string previous;
  for (const auto& [name, info] : table) {
    SCOPED_TRACE(std::string(name));
    // Byte order of the names, which the help listings rely on.
    EXPECT_LT(previous, std::string(name));
    previous = std::string(name);
    // The summary line is "<name>: <summary>".
    EXPECT_EQ(std::string(name) + ": ",
              std::string(info.help_short).substr(0, name.size() + 2));
    ASSERT_NE(nullptr, info.help);
    EXPECT_NE('\0', info.help[0]);
    EXPECT_NE(nullptr, info.runner);
  }
}

// Each command is found under its own name with its own texts and runner:
// a line of the table that pairs a name with another command's help or
// runner still has the right shape.
TEST(CommandTableTest, EachNameLeadsToItsOwnCommand) {
  struct Case {
    const char* name;
    const char* help_short;
    const char* help;
    CommandRunner runner;
  } cases[] = {
      {kFormat, kFormat_HelpShort, kFormat_Help, &RunFormatCommand},
      {kGen, kGen_HelpShort, kGen_Help, &RunGenCommand},
  };
  const CommandTable& table = GetCommandTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = table.find(c.name);
    ASSERT_NE(table.end(), found);
    EXPECT_EQ(c.help_short, found->second.help_short);
    EXPECT_EQ(c.help, found->second.help);
    EXPECT_EQ(c.runner, found->second.runner);
  }
  EXPECT_EQ("format", std::string(kFormat));
  EXPECT_EQ("gen", std::string(kGen));
}

TEST(CommandTableTest, NoTwoCommandsShareTextsOrRunner) {
  const CommandTable& table = GetCommandTable();
  for (auto a = table.begin(); a != table.end(); ++a) {
    for (auto b = std::next(a); b != table.end(); ++b) {
      SCOPED_TRACE(std::string(a->first) + " and " + std::string(b->first));
      EXPECT_NE(a->second.runner, b->second.runner);
      EXPECT_NE(std::string(a->second.help), std::string(b->second.help));
      EXPECT_NE(std::string(a->second.help_short),
                std::string(b->second.help_short));
    }
  }
}

}  // namespace
