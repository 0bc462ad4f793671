/*
 * Checks the switch table as a whole rather than the wording of each entry: key order, the layout
 * of the summaries, and the way long texts open and end. The loops work out the expected prefix
 * from the entry itself, so a new switch with both texts only needs adding to the ordered name
 * list. A few texts are also compared in full.
 */
#include "commands/switches.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

TEST(SwitchesTest, TableOrderAndSummaries) {
  const SwitchTable& table = GetSwitchTable();
  // Both calls must return the same object, since the table is built once and not copied out.
  EXPECT_EQ(&table, &GetSwitchTable());

  const std::vector<std::string> expected_order = {"args",
                                                   "color",
                                                   "dotfile",
                                                   "fail-on-unused-args",
                                                   "markdown",
                                                   "nocolor",
                                                   "q",
                                                   "root",
                                                   "runtime-deps-list-file",
                                                   "script-executable",
                                                   "threads",
                                                   "time",
                                                   "tracelog",
                                                   "v",
                                                   "version"};
  std::vector<std::string> order;
  for (const auto& [name, info] : table) {
    order.emplace_back(name);
    SCOPED_TRACE(order.back());
    // Single-letter switches are typed with one dash, the rest with two.
    std::string typed = (name.size() == 1 ? "-" : "--") + std::string(name);
    // For q the expected start is "-q: ", four characters: the two of "-q" plus the colon and the
    // space.
    EXPECT_EQ(typed + ": ",
              std::string(info.help_short).substr(0, typed.size() + 2));
    EXPECT_EQ(std::string::npos, std::string(info.help_short).find('\n'));
  }
  EXPECT_EQ(expected_order, order);
}

TEST(SwitchesTest, LongHelp) {
  const SwitchTable& table = GetSwitchTable();
  for (const auto& [name, info] : table) {
    SCOPED_TRACE(std::string(name));
    std::string help = info.help;
    if (name == "version") {
      EXPECT_EQ("", help);
      // Ends the checks for version here, because help[0] and back() need text to look at.
      continue;
    }
    // A title line first, and a final newline so the help printer keeps the
    // last line.
    ASSERT_FALSE(help.empty());
    EXPECT_NE(' ', help[0]);
    EXPECT_EQ('\n', help.back());
    if (name == "color" || name == "nocolor") {
      EXPECT_EQ(0u, help.find("--[no]color: Forces colored output on or off."));
    } else {
      // Long help opens with the same "<switch>: " as its summary.
      std::string short_help = info.help_short;
      // Keeps the colon, so the summary of --args gives "--args:", which the long text must hold
      // at offset 0.
      std::string title = short_help.substr(0, short_help.find(':') + 1);
      EXPECT_EQ(0u, help.find(title));
    }
  }
  // The two names share one long text, so neither can drift from the other.
  EXPECT_STREQ(table.at("color").help, table.at("nocolor").help);
  EXPECT_STREQ("--markdown: Write help output in the Markdown format.\n",
               table.at("markdown").help);
  EXPECT_STREQ("-q: Quiet mode. Don't print output on success.",
               table.at("q").help_short);
  EXPECT_STREQ(
      "--tracelog: Writes a Varnel-compatible trace log to the given file.",
      table.at("tracelog").help_short);
}

TEST(SwitchesTest, DefaultInfoHoldsEmptyTexts) {
  SwitchInfo info;
  EXPECT_STREQ("", info.help_short);
  EXPECT_STREQ("", info.help);
}

}  // namespace
