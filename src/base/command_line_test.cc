/*
 * Exercises CommandLine from both sides: argument vectors parsed through FromArgv, and command
 * lines built up by hand. The checks compare the switch map, the order of argv and the joined
 * text, since the three can differ for the same input. The last test works on the process-wide
 * instance, which nothing resets, so it depends on no other test in the process having called Init
 * before it.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The pointers borrow from args, which outlives the call; FromArgv copies what it keeps into
// strings of its own.
CommandLine Parse(const Strings& args) {
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return CommandLine::FromArgv(static_cast<int>(argv.size()), argv.data());
}

// The switch "--args=x" moves ahead of "gen" and "out" in argv, while "--foo" and "-v" stay plain
// because they follow the "--".
TEST(CommandLineTest, DoubleDashEndsSwitches) {
  CommandLine cl = Parse({"qb", "gen", "out", "--args=x", "--", "--foo", "-v"});
  EXPECT_EQ("qb", cl.GetProgram());
  EXPECT_EQ("x", cl.GetSwitchValue("args"));
  EXPECT_FALSE(cl.HasSwitch("foo"));
  EXPECT_FALSE(cl.HasSwitch("v"));
  EXPECT_EQ((Strings{"gen", "out", "--", "--foo", "-v"}), cl.Args());
  EXPECT_EQ((Strings{"gen", "out", "--foo", "-v"}), cl.GetArgs());
  EXPECT_EQ((Strings{"qb", "--args=x", "gen", "out", "--", "--foo", "-v"}),
            cl.argv());
  EXPECT_EQ("qb --args=x gen out -- --foo -v", cl.FullText());
}

// Only one separator belongs to this command line; a second may be meant for whatever receives the
// arguments, so it has to survive.
TEST(CommandLineTest, GetArgsRemovesOnlyTheFirstDoubleDash) {
  CommandLine cl = Parse({"qb", "a", "--", "b", "--", "c"});
  EXPECT_EQ((Strings{"a", "--", "b", "--", "c"}), cl.Args());
  EXPECT_EQ((Strings{"a", "b", "--", "c"}), cl.GetArgs());
}

// Each form must give exactly one switch and no plain argument. The table covers dashes past the
// second, which stay in the name, an empty name in "-=v", and a value with its own "=".
TEST(CommandLineTest, SwitchForms) {
  struct Case {
    const char* arg;
    const char* name;
    const char* value;
  } cases[] = {
      {"-q", "q", ""},       {"--q", "q", ""},
      {"--q=", "q", ""},     {"--x=a=b", "x", "a=b"},
      {"-=v", "", "v"},      {"  --q  ", "q", ""},
      {"---x=1", "-x", "1"}, {"--Root=/a", "Root", "/a"},
  };
  for (const Case& c : cases) {
    CommandLine cl = Parse({"qb", c.arg});
    ASSERT_EQ(1u, cl.Switches().size()) << c.arg;
    EXPECT_TRUE(cl.HasSwitch(c.name)) << c.arg;
    EXPECT_EQ(c.value, cl.GetSwitchValue(c.name)) << c.arg;
    EXPECT_TRUE(cl.Args().empty()) << c.arg;
  }
  // Names are case-sensitive.
  EXPECT_FALSE(Parse({"qb", "--Root=/a"}).HasSwitch("root"));
}

// Arguments that are no switch keep their place and number: the one made of blanks becomes an
// empty string instead of disappearing.
TEST(CommandLineTest, NonSwitches) {
  CommandLine cl = Parse({"  qb\t", "-", "   ", "plain", "--", "-x"});
  EXPECT_EQ("qb", cl.GetProgram());
  EXPECT_TRUE(cl.Switches().empty());
  EXPECT_EQ((Strings{"-", "", "plain", "--", "-x"}), cl.Args());

  // Starting from stale text shows that ParseSwitch clears both outputs even when it returns
  // false.
  std::string switch_text = "stale";
  std::string value = "stale";
  EXPECT_FALSE(CommandLine::ParseSwitch("--", &switch_text, &value));
  EXPECT_EQ("", switch_text);
  EXPECT_EQ("", value);
  EXPECT_TRUE(CommandLine::ParseSwitch("--a=b=c", &switch_text, &value));
  EXPECT_EQ("--a", switch_text);
  EXPECT_EQ("b=c", value);

  EXPECT_EQ(2u, CommandLine::SwitchPrefixLength("--x"));
  EXPECT_EQ(1u, CommandLine::SwitchPrefixLength("-x"));
  EXPECT_EQ(0u, CommandLine::SwitchPrefixLength("x-"));
}

// The map overwrites the first value while argv keeps both entries. "-b" was given after "x" but
// stands before it, as switches are inserted ahead of plain arguments.
TEST(CommandLineTest, RepeatedSwitchKeepsLastValueButBothEntries) {
  CommandLine cl = Parse({"qb", "--a=1", "x", "--a=2", "-b"});
  EXPECT_EQ("2", cl.GetSwitchValue("a"));
  EXPECT_EQ((Strings{"qb", "--a=1", "--a=2", "-b", "x"}), cl.argv());
  EXPECT_EQ("--a=1 --a=2 -b x", cl.ArgumentsText());
  // Iteration is in name order.
  ASSERT_EQ(2u, cl.Switches().size());
  EXPECT_EQ("a", cl.Switches().begin()->first);
}

// Bytes above 0x7F must pass through trimming, splitting and lookup unchanged. The second value
// also contains an "=", which stays because only the first one splits.
TEST(CommandLineTest, NonAsciiValueReadsBackAsGiven) {
  CommandLine cl = Parse(
      {"qb", "--root=/home/j\xC3\xBCrgen/src", "--args=name=\"caf\xC3\xA9\""});
  EXPECT_TRUE(cl.HasSwitch("root"));
  EXPECT_EQ("/home/j\xC3\xBCrgen/src", cl.GetSwitchValue("root"));
  EXPECT_EQ("name=\"caf\xC3\xA9\"", cl.GetSwitchValue("args"));
  EXPECT_EQ("", cl.GetSwitchValue("absent"));
}

// Switches added after "gen" and "." still land before them. "root" gains two dashes, whereas "-q"
// keeps its single one.
TEST(CommandLineTest, BuiltProgrammatically) {
  CommandLine regen("  /path/to/qb ");
  EXPECT_EQ("/path/to/qb", regen.FullText());
  regen.AppendArg("gen");
  regen.AppendArg(".");
  regen.AddSwitch("root", "/src");
  regen.AddSwitch("-q", "");
  regen.AddSwitch("--args", "a=b c");
  EXPECT_EQ(
      (Strings{"/path/to/qb", "--root=/src", "-q", "--args=a=b c", "gen", "."}),
      regen.argv());
  // The text has no quoting, so the blank inside "a=b c" looks like a separator here; argv still
  // holds it as one entry.
  EXPECT_EQ("/path/to/qb --root=/src -q --args=a=b c gen .", regen.FullText());
  EXPECT_EQ("/src", regen.GetSwitchValue("root"));
  EXPECT_TRUE(regen.HasSwitch("q"));

  // A child's arguments are stored unparsed and untrimmed.
  CommandLine child;
  EXPECT_EQ("", child.GetProgram());
  EXPECT_EQ("", child.ArgumentsText());
  child.SetProgram("\tpython ");
  // AppendArg bypasses ParseSwitch, so "--flag=1" never reaches the switch map.
  child.AppendArg("--flag=1");
  child.AppendArg(" spaced ");
  EXPECT_TRUE(child.Switches().empty());
  EXPECT_EQ((Strings{"python", "--flag=1", " spaced "}), child.argv());
  EXPECT_EQ((Strings{"--flag=1", " spaced "}), child.Args());
  // The double blank is the joining blank followed by the argument's own leading one.
  EXPECT_EQ("python --flag=1  spaced ", child.FullText());
}

// argv keeps "--x=" exactly as appended, but ArgumentsText parses it again and drops the "=" of an
// empty value.
TEST(CommandLineTest, EmptyValueIsLeftOutOfTheText) {
  CommandLine cl("qb");
  cl.AddSwitch("--q", "");
  cl.AppendArg("--x=");  // Plain, but written in switch form in the text.
  EXPECT_EQ((Strings{"qb", "--q", "--x="}), cl.argv());
  EXPECT_EQ("--q --x", cl.ArgumentsText());
}

TEST(CommandLineTest, InitBuildsTheProcessWideInstanceOnce) {
  // This holds only while no earlier code in the process has called Init.
  ASSERT_EQ(nullptr, CommandLine::Current());
  const char* first[] = {"qb", "--threads=3", "gen"};
  CommandLine::Init(3, first);
  const CommandLine* current = CommandLine::Current();
  ASSERT_NE(nullptr, current);
  EXPECT_EQ("3", current->GetSwitchValue("threads"));

  const char* second[] = {"other", "--threads=9"};
  CommandLine::Init(2, second);
  // The same pointer and the old value together show that the second Init neither replaced nor
  // changed the instance.
  EXPECT_EQ(current, CommandLine::Current());
  EXPECT_EQ("3", CommandLine::Current()->GetSwitchValue("threads"));
  EXPECT_EQ((Strings{"gen"}), CommandLine::Current()->GetArgs());
}

}  // namespace
