/*
 * Checks the choice of mode and the exact bytes that each printing routine produces. Most tests
 * walk a table of cases: each case starts a fresh capture in its mode, prints, and compares the
 * collected string with the expected one. The capture target and the mode are process-wide, so the
 * fixture resets both after every test.
 */
#include "base/console_output.h"

#include <string>
#include <vector>

#include "base/command_line.h"
#include "gtest/gtest.h"

namespace {

using namespace std::string_literals;

// The initialisers are positional: markdown first, then color.
constexpr ConsoleMode kPlainMode = {false, false};
constexpr ConsoleMode kColorMode = {false, true};
constexpr ConsoleMode kMarkdownMode = {true, false};

class ConsoleOutputTest : public testing::Test {
 protected:
  // The capture pointer refers to a member of the fixture, so it must be dropped before the
  // fixture is destroyed; later output would otherwise go to a dead string.
  void TearDown() override { SetConsoleOutputForTesting(kPlainMode, nullptr); }

  // Captures everything printed from now on in `mode`.
  void Capture(ConsoleMode mode) {
    // Cases in a loop share this string, so without clearing, each would also see the output of
    // those before it.
    output_.clear();
    SetConsoleOutputForTesting(mode, &output_);
  }

  std::string output_;
};

// Covers both orders of --color and --nocolor to show that the result does not depend on which
// comes first.
TEST(ChooseConsoleModeTest, SwitchesAndTerminal) {
  struct Case {
    std::vector<const char*> switches;
    bool terminal;
    bool markdown;
    bool color;
  } cases[] = {
      {{}, false, false, false},  // A pipe is plain.
      {{}, true, false, true},
      {{"--color"}, false, false, true},
      {{"--nocolor"}, true, false, false},
      {{"--color", "--nocolor"}, true, false, false},
      {{"--nocolor", "--color"}, false, false, false},
      {{"--markdown"}, false, true, false},
      {{"--markdown", "--color"}, false, true, true},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so switches from an earlier row cannot leak into this one.
    CommandLine command_line("qb");
    std::string trace;
    for (const char* s : c.switches) {
      command_line.AddSwitch(s, "");
      trace += std::string(s) + " ";
    }
    SCOPED_TRACE(trace + (c.terminal ? "terminal" : "pipe"));
    ConsoleMode mode = ChooseConsoleMode(&command_line, c.terminal);
    EXPECT_EQ(c.markdown, mode.markdown);
    EXPECT_EQ(c.color, mode.color);
  }
  // With a null command line the terminal flag alone decides the colour.
  EXPECT_FALSE(ChooseConsoleMode(nullptr, false).color);
  EXPECT_TRUE(ChooseConsoleMode(nullptr, true).color);
}

TEST_F(ConsoleOutputTest, PrintDecorated) {
  const ConsoleMode kMarkdownAndColor = {true, true};
  struct Case {
    ConsoleMode mode;
    // A std::string rather than a C string, because some rows hold a NUL in the middle and the
    // bytes after it must reach PrintDecorated for the cut to be tested.
    std::string text;
    TextDecoration decoration;
    bool escape;
    std::string expected;
  } cases[] = {
      {kPlainMode, "a--b <x>", TextDecoration::RedBold, true, "a--b <x>"},
      {kColorMode, "plain", TextDecoration::Plain, true, "plain"},
      {kColorMode, "dim", TextDecoration::Dim, true, "\x1b[2mdim\x1b[0m"},
      {kColorMode, "err", TextDecoration::RedBold, true,
       "\x1b[31m\x1b[1merr\x1b[0m"},
      {kColorMode, "ok", TextDecoration::Green, true, "\x1b[32mok\x1b[0m"},
      {kColorMode, "b", TextDecoration::BlueBold, true,
       "\x1b[34m\x1b[1mb\x1b[0m"},
      {kColorMode, "a--b<", TextDecoration::Yellow, true,
       "\x1b[33ma--b<\x1b[0m"},
      {kMarkdownMode, "a--b", TextDecoration::Yellow, true, "**a\\--b**"},
      {kMarkdownMode, "a--b", TextDecoration::Green, true, "**a--b**"},
      {kMarkdownMode, "d", TextDecoration::Dim, true, "*d*"},
      {kMarkdownMode, "x < y > z", TextDecoration::Plain, true,
       "x &lt; y &gt; z"},
      {kMarkdownMode, "x < y", TextDecoration::Plain, false, "x < y"},
      {kMarkdownAndColor, "w", TextDecoration::BlueBold, true, "**w**"},
      {kPlainMode, "ab\0cd"s, TextDecoration::Plain, true, "ab"},
      {kColorMode, "ab\0cd"s, TextDecoration::Green, true, "\x1b[32mab\x1b[0m"},
      {kMarkdownMode, "a<\0b>"s, TextDecoration::Yellow, true, "**a&lt;**"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Capture(c.mode);
    PrintDecorated(c.text, c.decoration, c.escape);
    EXPECT_EQ(c.expected, output_);
  }
}

// The heading contains '<' and '>' to show that it is escaped in Markdown and left alone in the
// other modes.
TEST_F(ConsoleOutputTest, PrintHelpIndexLine) {
  struct Case {
    ConsoleMode mode;
    const char* topic;
    std::string expected;
  } cases[] = {
      {kMarkdownMode, "gen", "*   [Commands &lt;x&gt;](#cmds)\n"},
      {kColorMode, "", "\nCommands <x>:\n"},
      {kPlainMode, "gen",
       "\nCommands <x> (type \"qb help gen\" for more help):\n"},
  };
  for (const Case& c : cases) {
    Capture(c.mode);
    PrintHelpIndexLine("Commands <x>", c.topic, "cmds");
    EXPECT_EQ(c.expected, output_);
  }
}

// Most rows use colour mode because the escape sequences reveal where the line was cut. In plain
// mode the pieces join up again, so a wrong split could go unnoticed there.
TEST_F(ConsoleOutputTest, PrintHelpSummaryLine) {
  struct Case {
    ConsoleMode mode;
    const char* line;
    const char* anchor;
    std::string expected;
  } cases[] = {
      {kMarkdownMode, "gen: Make <files>.", "gen",
       "    *   [gen: Make &lt;files&gt;.](#gen)\n"},
      {kMarkdownMode, "gen: Make.", "", "    *   gen: Make.\n"},
      {kColorMode, "no colon here", "", "no colon here\n"},
      {kColorMode, "name: text", "", "\x1b[33m  name\x1b[0m: text\n"},
      {kColorMode, "gen: [--check] Generate files.", "",
       "\x1b[33m  gen\x1b[0m: \x1b[2m[--check]\x1b[0m Generate files.\n"},
      {kColorMode, "ls: [unclosed", "",
       "\x1b[33m  ls\x1b[0m: \x1b[2m[unclosed\x1b[0m\n"},
      // A '[' not right after ": " is no argument list.
      {kColorMode, "ls:[x]", "", "\x1b[33m  ls\x1b[0m:[x]\n"},
      {kColorMode, "ls: x [y]", "", "\x1b[33m  ls\x1b[0m: x [y]\n"},
      // An empty name, or a line ending right after ": ", takes the plain
      // form.
      {kColorMode, ": [x]", "", "\x1b[33m  \x1b[0m: [x]\n"},
      {kColorMode, "ls: ", "", "\x1b[33m  ls\x1b[0m: \n"},
      {kPlainMode, "gen: [--check] Generate.", "",
       "  gen: [--check] Generate.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Capture(c.mode);
    PrintHelpSummaryLine(c.line, c.anchor);
    EXPECT_EQ(c.expected, output_);
  }
}

TEST_F(ConsoleOutputTest, PrintHelpTextMarkdownHeadingsAndCodeBlocks) {
  Capture(kMarkdownMode);
  // The two empty lines between "  a" and "  b" are held and then written inside the fence. The
  // one before "Next" is dropped, and the blank line seen there comes from closing the fence.
  PrintHelpText("Title: x\n  a\n\n\n  b\n\nNext", "top");
  EXPECT_EQ(
      "### <a name=\"top\"></a>**Title**: x\n"
      "```\n"
      "  a\n"
      "\n"
      "\n"
      "  b\n"
      "```\n"
      "\n"
      "#### **Next**\n",
      output_);

  // Without an anchor every title is a level-4 heading; an empty line
  // outside a code block is written at once; a block open at the end is
  // closed and its trailing empty lines dropped; escaping is off inside the
  // block only; comments are not dimmed.
  Capture(kMarkdownMode);
  // The "--x" keeps its hyphens because it follows the colon and is printed undecorated. The text
  // ends in two newlines after "  f", giving two empty lines that are both discarded.
  PrintHelpText("A <b>: --x\n\n  # c <d>\n  e\n\nB\n  f\n\n", "");
  EXPECT_EQ(
      "#### **A &lt;b&gt;**: --x\n"
      "\n"
      "```\n"
      "  # c <d>\n"
      "  e\n"
      "```\n"
      "\n"
      "#### **B**\n"
      "```\n"
      "  f\n"
      "```\n",
      output_);

  // The flag is clear again after the text, so later pieces are escaped.
  Capture(kMarkdownMode);
  // Starting a new capture does not touch the code block flag, so this piece shows the state
  // PrintHelpText left behind.
  PrintDecorated("<", TextDecoration::Plain);
  EXPECT_EQ("&lt;", output_);
}

TEST_F(ConsoleOutputTest, PrintHelpTextOnlyBodyLinesInMarkdown) {
  Capture(kMarkdownMode);
  // Without a title there is nothing to carry the anchor, so it does not appear. The '<' stays as
  // it is because the fence opens before the first line is printed.
  PrintHelpText("  x < y\n    z", "anchor");
  EXPECT_EQ("```\n  x < y\n    z\n```\n", output_);
}

TEST_F(ConsoleOutputTest, PrintHelpTextOutsideMarkdown) {
  Capture(kColorMode);
  // The reset after the comment comes behind its newline, since the line and its newline are
  // decorated as one piece. The "--" and "<x>" in the body stay unchanged, as both replacements
  // belong to Markdown.
  PrintHelpText("gen: Make files.\n  # comment\n  body -- <x>\n\nNo colon",
                "a");
  EXPECT_EQ(
      "\x1b[33mgen\x1b[0m: Make files.\n"
      "\x1b[2m  # comment\n\x1b[0m"
      "  body -- <x>\n"
      "\n"
      "\x1b[33mNo colon\x1b[0m\n",
      output_);

  Capture(kPlainMode);
  // In plain mode the text comes back unaltered, which makes the input itself the base of the
  // expected value.
  const char kText[] = "Title: x\n  # c\n\n  y\n";
  PrintHelpText(kText, "a");
  // A final newline leaves one more, empty, body line.
  EXPECT_EQ(std::string(kText) + "\n", output_);

  Capture(kMarkdownMode);
  // Empty input yields no output at all, neither a heading for the anchor nor a fence.
  PrintHelpText("", "a");
  EXPECT_EQ("", output_);
}

}  // namespace
