#include "commands/command_table.h"

#include <string>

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

}  // namespace
