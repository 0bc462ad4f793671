/*
 * Checks what an Err stores for each way of making one, how it copies, and the exact text it
 * prints. Printed text is caught by CapturedOutput, which points the console at a string for as
 * long as it lives; PrintToString() wraps that for a single error. Places in the source are built
 * by hand with MakeToken() and At() instead of by the tokenizer, so a test can pick a line and
 * column freely, and bare Location objects cover places that lie outside the text. The marker line
 * is also tested directly through MakeHighlightLine(), without printing.
 */
#include "lang/err.h"

#include <gtest/gtest.h>

#include <string>

#include "base/console_output.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "lang/value.h"

namespace {

// Captures everything printed while it lives, without decorations unless
// colour is asked for.
class CapturedOutput {
 public:
  // The console keeps a pointer to `text_`, so the object must stay alive and in place while
  // anything prints.
  explicit CapturedOutput(bool color = false) {
    ConsoleMode mode;
    mode.color = color;
    SetConsoleOutputForTesting(mode, &text_);
  }
  // Runs before `text_` is destroyed, so the console is not left with a dangling pointer. It sets
  // the default mode and a null string instead of what was set before, so captures must not be
  // nested.
  ~CapturedOutput() { SetConsoleOutputForTesting(ConsoleMode(), nullptr); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The returned string is copied before `out` is destroyed. Passing false for the sub-error flag
// keeps the "ERROR " or "WARNING " header in the text.
std::string PrintToString(const Err& err, bool is_fatal = true) {
  CapturedOutput out;
  err.Print(false, is_fatal);
  return out.text();
}

// A token of `length` bytes at the given line and column of `file`.
Token MakeToken(const InputFile& file, int line, int column, int length) {
  int byte = 0;
  const std::string& c = file.contents();
  for (int l = 1; l < line; ++l)
    byte = static_cast<int>(c.find('\n', byte)) + 1;
  byte += column - 1;
  return Token(Location(&file, line, column, byte), TokenType::IDENTIFIER,
               std::string_view(c).substr(byte, length));
}

class ErrTest : public testing::Test {
 protected:
  ErrTest() : file_("//a/BUILD.qb") {
    file_.SetContents("a = 1\n\t  \n x = [ foo ]\nyy = [\n  1,\n]\n");
  }
  // Goes through an empty token so that the byte offset agrees with the line and column.
  Location At(int line, int column) const {
    return MakeToken(file_, line, column, 0).location();
  }
  InputFile file_;
};

TEST_F(ErrTest, Constructors) {
  Err empty;
  EXPECT_FALSE(empty.has_error());
  EXPECT_TRUE(empty.location().IsNull());

  Token foo = MakeToken(file_, 3, 8, 3);
  Err at_token(foo, "Undefined identifier.", "help");
  EXPECT_TRUE(at_token.has_error());
  EXPECT_EQ(foo.location(), at_token.location());
  ASSERT_EQ(1u, at_token.ranges().size());
  // The end of a range is one past the last character: "foo" covers columns 8 to 10, so the range
  // ends at column 11.
  EXPECT_EQ(Location(&file_, 3, 11, at_token.location().byte() + 3),
            at_token.ranges()[0].end());
  EXPECT_EQ("help", at_token.help_text());

  // The cast selects the node constructor. With no node the error is still set, but it has neither
  // a place nor anything to underline.
  Err at_null_node(static_cast<const ParseNode*>(nullptr), "m");
  EXPECT_TRUE(at_null_node.has_error());
  EXPECT_TRUE(at_null_node.location().IsNull());
  EXPECT_TRUE(at_null_node.ranges().empty());

  IdentifierNode node(foo);
  Err at_node(&node, "m");
  EXPECT_EQ(foo.location(), at_node.location());
  ASSERT_EQ(1u, at_node.ranges().size());
  EXPECT_EQ(foo.range().end(), at_node.ranges()[0].end());

  // A value passes its origin node on to the node constructor, so a value without an origin
  // behaves like the null node above.
  Err at_value(Value(&node, true), "m");
  EXPECT_EQ(foo.location(), at_value.location());
  EXPECT_EQ(1u, at_value.ranges().size());
  Err at_value_without_origin(Value(), "m");
  EXPECT_TRUE(at_value_without_origin.has_error());
  EXPECT_TRUE(at_value_without_origin.location().IsNull());
  EXPECT_TRUE(at_value_without_origin.ranges().empty());

  LocationRange range(At(4, 1), At(6, 2));
  Err at_range(range, "m");
  EXPECT_EQ(range.begin(), at_range.location());
  EXPECT_EQ(1u, at_range.ranges().size());

  // A bare location gives a caret and no underline, hence no ranges.
  Err at_location(At(1, 1), "m");
  EXPECT_TRUE(at_location.ranges().empty());
}

TEST_F(ErrTest, CopyAndReplaceAreWhole) {
  Err err(At(1, 1), "outer", "help");
  err.AppendRange(LocationRange(At(1, 1), At(1, 2)));
  Err inner(At(4, 1), "inner");
  // The innermost error is added before `inner` goes into `err`, because AddSubError() stores a
  // copy and later changes to `inner` would not reach it.
  inner.AddSubError(Err(At(5, 3), "innermost"));
  err.AddSubError(inner);

  Err copy = err;
  ASSERT_EQ(1u, copy.sub_errs().size());
  ASSERT_EQ(1u, copy.sub_errs()[0].sub_errs().size());
  EXPECT_EQ("innermost", copy.sub_errs()[0].sub_errs()[0].message());

  // Assigning a new error replaces everything, sub-errors included.
  copy = Err(At(3, 2), "new");
  EXPECT_EQ("new", copy.message());
  EXPECT_EQ("", copy.help_text());
  EXPECT_TRUE(copy.ranges().empty());
  EXPECT_TRUE(copy.sub_errs().empty());
  // The copy owned its sub-errors, so replacing it leaves the original's in place.
  EXPECT_EQ(1u, err.sub_errs().size());
}

// The token's range puts "---" under "foo", then the caret replaces the first dash, which gives
// "^--".
TEST_F(ErrTest, PrintsSourceAndMarker) {
  Err err(MakeToken(file_, 3, 8, 3), "Undefined identifier.");
  EXPECT_EQ(
      "ERROR at //a/BUILD.qb:3:8: Undefined identifier.\n"
      " x = [ foo ]\n"
      "       ^--\n",
      PrintToString(err));
}

// A very long line shows a window of it around the error's column; lines of
// ordinary length are shown whole.
TEST_F(ErrTest, LongLinesShowAWindowAroundTheColumn) {
  // A line of exactly 400 bytes is still shown whole. For column 2500 the window starts 150 bytes
  // earlier, so the marker has 150 blanks plus 3 for the leading "...". For column 4998 the window
  // would run past the end and is moved back to cover bytes 4700 to 5000: "foo" is at 297 in it,
  // and the marker has 297 + 3 blanks.
  struct {
    size_t length;  // Of the line: "x" repeated, with "foo" at `column`.
    int column;
    std::string line;  // As shown.
    std::string marker;
  } cases[] = {
      {400, 380, std::string(379, 'x') + "foo" + std::string(18, 'x'),
       std::string(379, ' ') + "^--"},
      {5000, 1, "foo" + std::string(297, 'x') + "...", "^--"},
      {5000, 2500, "..." + std::string(150, 'x') + "foo" +
                       std::string(147, 'x') + "...",
       std::string(153, ' ') + "^--"},
      {5000, 4998, "..." + std::string(297, 'x') + "foo",
       std::string(300, ' ') + "^--"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    InputFile file("//a/BUILD.qb");
    std::string text(c.length, 'x');
    // Replaces three bytes by three, so the line keeps its length; the column must leave room for
    // all of "foo".
    text.replace(c.column - 1, 3, "foo");
    file.SetContents(text + "\n");
    Err err(MakeToken(file, 1, c.column, 3), "m");
    EXPECT_EQ("ERROR at //a/BUILD.qb:1:" + std::to_string(c.column) + ": m\n" +
                  c.line + "\n" + c.marker + "\n",
              PrintToString(err));
  }
}

TEST_F(ErrTest, WarningDiffersOnlyInHeader) {
  Err err(MakeToken(file_, 3, 8, 3), "Unused.", "Two\nlines.");
  std::string error = PrintToString(err, true);
  std::string warning = PrintToString(err, false);
  ASSERT_EQ(0u, error.find("ERROR "));
  ASSERT_EQ(0u, warning.find("WARNING "));
  // Skips the 6 bytes of "ERROR " and the 8 of "WARNING ". The assertions above come first because
  // these offsets mean nothing without the headers.
  EXPECT_EQ(error.substr(6), warning.substr(8));
}

TEST_F(ErrTest, NoFileNoSourceLine) {
  EXPECT_EQ(
      "ERROR Failed.\nFirst line.\nSecond line.\n",
      PrintToString(Err(Location(), "Failed.", "First line.\nSecond line.")));
}

// PrintError() prints straight away instead of returning an Err, so the test holds its own capture
// and collects both calls in it. An empty help text adds no line.
TEST_F(ErrTest, PrintErrorIsFatalAndPlaceless) {
  CapturedOutput out;
  PrintError("Failed.", "Help.");
  PrintError("Alone.");
  EXPECT_EQ("ERROR Failed.\nHelp.\nERROR Alone.\n", out.text());
}

// For a source line of blanks the marker is dropped too, as a caret under nothing would tell the
// reader little.
TEST_F(ErrTest, BlankSourceLinePrintsNoLines) {
  EXPECT_EQ("ERROR at //a/BUILD.qb:2:2: m\n",
            PrintToString(Err(At(2, 2), "m")));
}

TEST_F(ErrTest, LineBeyondFilePrintsHeadingOnly) {
  // Built directly, since MakeToken() needs a line that exists.
  Location beyond(&file_, 40, 1, 0);
  EXPECT_EQ("ERROR at //a/BUILD.qb:40:1: m\n", PrintToString(Err(beyond, "m")));
}

// Sub-errors print depth first: "Nested." follows its parent's help text and comes before the next
// sibling. One without a location has no "See " either, just its message.
TEST_F(ErrTest, SubErrorsPrintRecursively) {
  Err err(At(1, 1), "Top.");
  Err sub(At(3, 2), "Sub.", "sub help");
  sub.AddSubError(Err(At(1, 5), "Nested."));
  err.AddSubError(sub);
  err.AddSubError(Err(Location(), "No place."));
  EXPECT_EQ(
      "ERROR at //a/BUILD.qb:1:1: Top.\n"
      "a = 1\n"
      "^\n"
      "See //a/BUILD.qb:3:2: Sub.\n"
      " x = [ foo ]\n"
      " ^\n"
      "sub help\n"
      "See //a/BUILD.qb:1:5: Nested.\n"
      "a = 1\n"
      "    ^\n"
      "No place.\n",
      PrintToString(err));
}

// Pins where the escape sequences go. The newline of the source and marker lines falls inside the
// decoration, before the reset, while the heading and the help text carry no codes at all.
TEST_F(ErrTest, Decorations) {
  CapturedOutput out(/*color=*/true);
  Err(MakeToken(file_, 1, 1, 1), "m", "h").Print(false, true);
  EXPECT_EQ(
      "\x1b[31m\x1b[1mERROR \x1b[0m"
      "at //a/BUILD.qb:1:1: m\n"
      "\x1b[2ma = 1\n\x1b[0m"
      "\x1b[34m\x1b[1m^\n\x1b[0m"
      "h\n",
      out.text());
}

// Dashes are drawn first and the caret last, so the caret wins where they meet. In "range running
// on past the line" the range starts at column 4 and is cut at the line's 12 bytes, giving dashes
// at offsets 3 to 11 with the caret at 5. A range that neither begins nor ends on the line draws
// nothing, which keeps a long construct from underlining its middle lines.
TEST_F(ErrTest, HighlightLine) {
  // Line 3 is " x = [ foo ]" (12 bytes); line 4 "yy = [".
  struct Case {
    const char* name;
    Location location;
    Err::RangeList ranges;
    const char* expected;
  } cases[] = {
      {"caret only", At(3, 2), {}, " ^\n"},
      {"range at the end of the line",
       At(3, 12),
       {MakeToken(file_, 3, 12, 1).range()},
       "           ^\n"},
      {"caret just after the end of the line",
       At(3, 13),
       {},
       "            ^\n"},
      {"range before the caret",
       At(3, 8),
       {LocationRange(At(3, 2), At(3, 4))},
       " --    ^\n"},
      {"range ending on a later line",
       At(4, 6),
       {LocationRange(At(4, 6), At(6, 2))},
       "     ^\n"},
      {"range running on past the line",
       At(3, 6),
       {LocationRange(At(3, 4), At(5, 3))},
       "   --^------\n"},
      {"range beginning on an earlier line",
       At(3, 2),
       {LocationRange(At(1, 3), At(3, 4))},
       "-^-\n"},
      {"range only passing through the line",
       At(5, 3),
       {LocationRange(At(4, 1), At(6, 2))},
       "  ^\n"},
      {"several ranges",
       At(3, 2),
       {LocationRange(At(3, 2), At(3, 3)), LocationRange(At(3, 7), At(3, 12))},
       " ^    -----\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string_view contents(file_.contents());
    size_t begin = 0;
    for (int l = 1; l < c.location.line_number(); ++l)
      begin = contents.find('\n', begin) + 1;
    std::string_view line =
        contents.substr(begin, contents.find('\n', begin) - begin);
    EXPECT_EQ(c.expected, MakeHighlightLine(c.location, c.ranges, line));
  }
}

// Operator errors may highlight an operand read from an imported file; its
// columns mean nothing on this line and must not abort the program.
TEST_F(ErrTest, RangesFromAnotherFileAreSkipped) {
  InputFile other("//imported.qbi");
  other.SetContents("some_very_long_name_here = [ 1, 2, 3 ]\n");
  Err err(MakeToken(file_, 1, 3, 1), "Incompatible types.");
  // These ranges tell skipping from clamping: columns 1 to 24 clamped to the 5-byte line would put
  // dashes under all of it, but the expected marker has the caret alone.
  err.AppendRange(MakeToken(other, 1, 1, 24).range());
  err.AppendRange(MakeToken(other, 1, 28, 11).range());
  EXPECT_EQ(
      "ERROR at //a/BUILD.qb:1:3: Incompatible types.\n"
      "a = 1\n"
      "  ^\n",
      PrintToString(err));
}

TEST_F(ErrTest, ColumnsOutsideTheLineAreClamped) {
  // Column 30 is clamped to offset 5, just after the 5-byte line. The range from column 3 to 90
  // becomes offsets 2 to 4, and the one from -4 to 2 becomes offset 0, so offset 1 stays blank in
  // "- ---^".
  Err err(Location(&file_, 1, 30, 29), "Far caret.");
  err.AppendRange(
      LocationRange(Location(&file_, 1, 3, 2), Location(&file_, 1, 90, 89)));
  err.AppendRange(
      LocationRange(Location(&file_, 1, -4, 0), Location(&file_, 1, 2, 1)));
  EXPECT_EQ(
      "ERROR at //a/BUILD.qb:1:30: Far caret.\n"
      "a = 1\n"
      "- ---^\n",
      PrintToString(err));
}

}  // namespace
