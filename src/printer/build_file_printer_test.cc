/*
 * Checks the formatter from the outside: text goes in through FormatBuildFileText and the result
 * is compared byte for byte with the text expected, final newline included. All but the last two
 * tests go through FormatIdempotent, which formats its own result a second time, so a layout that
 * reads back differently fails even when the first result looks right. Tables of named cases go to
 * RunCases; tests that depend on an exact width build their strings from counts and compare
 * directly. The last two tests call the formatter themselves, because they look at what it prints
 * to the console and to standard error. Apart from those console and stderr redirections, which
 * must be undone in the same test, the tests share no state.
 */
#include "printer/build_file_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "base/console_output.h"

namespace {

// One row of a table. `name` only labels failures, and the pointers refer to string literals, so a
// row owns nothing. A text with a NUL byte can't be given here, as the conversion to a string
// would stop at it.
struct FormatCase {
  const char* name;
  const char* input;
  const char* expected;
};

// Formats `input`, expecting success, and checks that formatting the result
// again changes nothing.
std::string FormatIdempotent(const std::string& input) {
  // Starts empty and stays so if the first call fails, so the second call then formats empty text
  // and succeeds. A parse failure thus shows up as the failed first check and as a mismatch in the
  // caller, not as a false report about idempotence. The checks are EXPECT because gtest allows
  // ASSERT only in functions returning void.
  std::string output;
  EXPECT_TRUE(FormatBuildFileText(input, DumpTreeFormat::None, &output));
  std::string again;
  EXPECT_TRUE(FormatBuildFileText(output, DumpTreeFormat::None, &again));
  EXPECT_EQ(output, again) << "formatting is not idempotent";
  return output;
}

// The tables are local arrays, which decay to a pointer here, so the caller passes the count from
// std::size. A failing row does not stop the later ones.
void RunCases(const FormatCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The trace lives until the end of the loop body, so it also names the row for failures raised
    // inside FormatIdempotent.
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(cases[i].expected, FormatIdempotent(cases[i].input));
  }
}

// The two long one-item lists sit on either side of the limit. The "sources" item is 70 wide with
// its quotes and 74 with the brackets: after "sources = " the line would be 84, on the next line
// at indent 4 it is 78, so it moves there. The "inputs" item is 73, so its list is 77 and would
// still be 81 on the next line, one too many; broken, the item line is 2 + 73 + 1 for the comma,
// 76. Changing the length of either name can turn its row into a test of the other layout.
TEST(BuildFilePrinterTest, LayoutOfStatementsAndLists) {
  const FormatCase cases[] = {
      {"empty", "", ""},
      {"only blanks", "  \n\n \n", ""},
      {"blanks around operator", "x=1", "x = 1\n"},
      {"blank lines fold to one, neighbours stay",
       "a = 1\n\n\n\nb = 2\nc = 3\n", "a = 1\n\nb = 2\nc = 3\n"},
      {"several statements on one line", "a = 1 b = 2\n", "a = 1\nb = 2\n"},
      {"empty list", "a = [ ]\n", "a = []\n"},
      {"one item stays inside the brackets", "a = [1]\n", "a = [ 1 ]\n"},
      {"two items are broken with commas", "a = [1,2]\n",
       "a = [\n  1,\n  2,\n]\n"},
      {"trailing comma accepted", "a = [1,]\n", "a = [ 1 ]\n"},
      {"one item with a suffix comment is broken", "a = [\n  1,  # one\n]\n",
       "a = [\n  1,  # one\n]\n"},
      {"suffix comment after a one-line list", "a = [ 1 ]  # c\n",
       "a = [ 1 ]  # c\n"},
      {"scope literal", "s = { a = 1 b = 2 }\n",
       "s = {\n  a = 1\n  b = 2\n}\n"},
      {"blank lines inside a block fold", "s = {\n  a = 1\n\n\n  b = 2\n}\n",
       "s = {\n  a = 1\n\n  b = 2\n}\n"},
      {"list of scopes", "a = [ { x = 1 } ]\n",
       "a = [\n  {\n    x = 1\n  },\n]\n"},
      {"accessors", "a=b[0]\nb[1]=c.d\n", "a = b[0]\nb[1] = c.d\n"},
      {"plus-assign and minus-assign", "a+=[1]\nb-=[ 2 ]\n",
       "a += [ 1 ]\nb -= [ 2 ]\n"},
      {"tabs between tokens are blanks", "a\t=\t1\n\tb = \"x\ty\"  #\tc\n",
       "a = 1\nb = \"x\ty\"  #\tc\n"},
      {"long string stays on the line when nothing fits",
       "x = \"a very long string that is longer than the eighty column line "
       "width of the printer\"\n",
       "x = \"a very long string that is longer than the eighty column line "
       "width of the printer\"\n"},
      {"long one-item list goes to the next line",
       "sources = [ "
       "\"a_very_long_file_name_that_nearly_fills_the_line_all_by_itself_ok."
       "cc\" ]\n",
       "sources =\n    [ "
       "\"a_very_long_file_name_that_nearly_fills_the_line_all_by_itself_ok."
       "cc\" ]\n"},
      {"long one-item list is broken when that fits better",
       "inputs = [ \"a_file_name_that_is_long_enough_to_overflow_even_on_the_"
       "next_line_xxxxx\" ]\n",
       "inputs = [\n  "
       "\"a_file_name_that_is_long_enough_to_overflow_even_on_the_"
       "next_line_xxxxx\",\n]\n"},
  };
  RunCases(cases, std::size(cases));
}

// "Longer than 80 bytes" is the bound: a line of exactly 80 still fits.
TEST(BuildFilePrinterTest, LineOfEightyBytesFits) {
  // The quoted string is 70 wide and ` + "b"` adds 6. After "long_variable_name = " that makes 21
  // + 76 = 97, so the right side moves to the next line, where the indent of 4 brings it to
  // exactly 80. One more letter would test an overlong line instead.
  const std::string a68(68, 'a');
  const std::string output =
      FormatIdempotent("long_variable_name = \"" + a68 + "\" + \"b\"\n");
  EXPECT_EQ("long_variable_name =\n    \"" + a68 + "\" + \"b\"\n", output);
  // Offset just past the first newline. Searching from there finds the end of the second line, so
  // the difference is that line's width without its newline.
  const size_t second_line = output.find('\n') + 1;
  EXPECT_EQ(80u, output.find('\n', second_line) - second_line);
}

// A suffix comment is wrapped only when it goes past column 80, and then
// each line is filled up to column 80 itself.
TEST(BuildFilePrinterTest, SuffixCommentWrapsPastColumnEightyOnly) {
  // Ending at column 80 it stays as written, double blank and all; wrapping
  // would have joined the words with single blanks.
  const std::string at_eighty = "x = 1  # keep  both blanks " +
                                std::string(49, 'c') + " end\n";
  // The pieces are 27 + 49 + 5 = 81 bytes, newline included, so the comment ends at column 80. The
  // check is fatal because at another width the comparison below would prove something else.
  ASSERT_EQ(81u, at_eighty.size());
  EXPECT_EQ(at_eighty, FormatIdempotent(at_eighty));

  // The last word of the first line ends at column 80.
  std::string words;
  // Six words of ten letters, each with a blank, are 66 bytes. With the 9 of "x = 1  # " and the 5
  // of "bbbbb" the line is 80 wide, so adding " tail" makes 85 and only that last word has to
  // move. It goes under the "#", at column 7, the width of "x = 1  ".
  for (int i = 0; i < 6; ++i) words += std::string(10, 'a') + " ";
  const std::string first_line = "x = 1  # " + words + "bbbbb";
  ASSERT_EQ(80u, first_line.size());
  EXPECT_EQ(first_line + "\n       # tail\n",
            FormatIdempotent(first_line + " tail\n"));
}

// Comments the parser takes for code (an operand, a statement) or attaches
// loosely must come out where they read back the same.
TEST(BuildFilePrinterTest, CommentsInOddPlacesReadBackTheSame) {
  // The blank line after a comment is part of its meaning: with it the comment is read as a node
  // of its own, without it as a comment line of whatever follows. In the row that keeps the next
  // statement apart, losing the blank line would hand the comment to "b = 1", which could then be
  // read as the value of "a", since chained assignments parse. Hence the expected texts keep blank
  // lines that look superfluous, even before a ")" or at the end of the file.
  const FormatCase cases[] = {
      {"comment standing for the value of an assignment", "a =\n# note\n\n",
       "a =\n    # note\n\n"},
      {"comment standing for an operand of a condition",
       "if (a &&\n# note\n\n) {\n}\n", "if (a &&\n    # note\n\n    ) {\n}\n"},
      {"comment standing for a value keeps the next statement apart",
       "a =\n# note\n\nb = 1\n", "a =\n    # note\n\nb = 1\n"},
      {"block comment ending the file keeps its blank line",
       "a = 1\n# end note\n\n", "a = 1\n\n# end note\n\n"},
      {"block comment ending a block keeps its blank line",
       "if (x) {\n  a = 1\n  # end note\n\n}\n",
       "if (x) {\n  a = 1\n\n  # end note\n\n}\n"},
      {"block comment text is trimmed", "#\t\n\n# c\r\n\r\nb = 1\n",
       "#\n\n# c\n\nb = 1\n"},
      {"comments after tabs below a block comment are a paragraph",
       "a = 1\n\n# block\n\n\t# one\n\t# two\n",
       "a = 1\n\n# block\n\n# one\n# two\n\n"},
      {"comment after a parenthesis is kept", "f(  # kept\n  a)\n",
       "f(\n  # kept\n  a)\n"},
      {"comment after a tab at the start is kept", "\t# first\nx = 1\n",
       "# first\nx = 1\n"},
  };
  RunCases(cases, std::size(cases));

  // The comment trailing "b =" ends that line, not the long comment line.
  const std::string long_comment = "# " + std::string(83, 'c');
  // The input is already in its final form and must come back unchanged. The comment line is 4 + 2
  // + 83 = 89 wide, past the limit, but comments on lines of their own are not wrapped.
  EXPECT_EQ("b =  # s1 s2\n    " + long_comment + "\n    2\n",
            FormatIdempotent("b =  # s1 s2\n    " + long_comment + "\n    2\n"));
}

// Widths decide the call and operator rows. In the row with arguments on the next line, the name
// and "(" take 64 columns and the first argument with its comma 20, so it would end at 84 after
// the parenthesis; it therefore starts the next line at indent 4. The sum of two calls would be 85
// wide on one line, so it breaks after the "+", and the second call starts at column 8, right
// under the first one.
TEST(BuildFilePrinterTest, ConditionsCallsAndOperators) {
  // Parentheses in the input are not kept as such; the output has them where the tree or the
  // readability of "&&" inside "||" calls for them. So "(b - c) - d" loses them because
  // subtraction groups to the left anyway, while "d - (e - f)" keeps them because dropping them
  // would change the grouping. "b || c && d" gains a pair although its meaning is clear to the
  // parser.
  const FormatCase cases[] = {
      {"empty blocks and an else-if chain", "if(a){}else if(b){x=1}else{}\n",
       "if (a) {\n} else if (b) {\n  x = 1\n} else {\n}\n"},
      {"call without arguments and a block", "foo(){}\n", "foo() {\n}\n"},
      {"call that fits", "foo(a,b,  c)\n", "foo(a, b, c)\n"},
      {"call broken after the parenthesis",
       "foo(aaaaaaaaaaaaaaaaaaaaaa, bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb, "
       "cccccccccccccccccccccccccc)\n",
       "foo(aaaaaaaaaaaaaaaaaaaaaa,\n"
       "    bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb,\n"
       "    cccccccccccccccccccccccccc)\n"},
      {"call arguments on the next line",
       "a_really_long_function_name_that_takes_most_of_the_line_width_x("
       "\"argument_one_long\", \"argument_two\")\n",
       "a_really_long_function_name_that_takes_most_of_the_line_width_x(\n"
       "    \"argument_one_long\",\n    \"argument_two\")\n"},
      {"comment before an argument forces breaks", "bar(\n  # first\n  x, y)\n",
       "bar(\n    # first\n    x,\n    y)\n"},
      {"comment before the closing parenthesis", "foo(a\n# end\n)\n",
       "foo(a\n\n    # end\n    )\n"},
      {"long condition broken at the operator",
       "if (current_os == \"linux\" || current_os == \"android\" || "
       "current_os == \"chromeos\" || current_os == \"fuchsia\") {\n  x = 1\n"
       "}\n",
       "if (current_os == \"linux\" || current_os == \"android\" ||\n"
       "    current_os == \"chromeos\" || current_os == \"fuchsia\") {\n"
       "  x = 1\n}\n"},
      {"long right side continues 4 in",
       "value = some_function_name(argument_number_one) + "
       "another_function_name(argument_two)\n",
       "value = some_function_name(argument_number_one) +\n"
       "        another_function_name(argument_two)\n"},
      {"and inside or gets parentheses", "a = b || c && d\n",
       "a = b || (c && d)\n"},
      {"needed parentheses are kept",
       "a = (b || c) && d\nb = !(c && d)\nc = d - (e - f)\nd = e + (f == g)\n",
       "a = (b || c) && d\nb = !(c && d)\nc = d - (e - f)\nd = e + (f == g)\n"},
      {"redundant parentheses are dropped",
       "a = (b - c) - d\nb = (c == d) == e\nc = (!d)\nd = ((e))\n",
       "a = b - c - d\nb = c == d == e\nc = !d\nd = e\n"},
      {"lower precedence on the right", "a = b == (c || d)\n",
       "a = b == (c || d)\n"},
      // Moved to the next line the call would start 4 further in than the
      // operator's left side; that offset is what keeps it after the "||".
      {"a right side moved to the next line pays for its offset",
       "b = [ [ [ c || 1, s || f(sourc, a - deps, "
       "some_rather_long_variable_name != sources, x) ] || s, \"\" - x ] != "
       "\"\" + 8 >= f() ] != 2 && f() && 9\n",
       "b = [ [\n"
       "        [\n"
       "              c || 1,\n"
       "              s || f(sourc,\n"
       "                     a - deps,\n"
       "                     some_rather_long_variable_name != sources,\n"
       "                     x),\n"
       "            ] || s,\n"
       "        \"\" - x,\n"
       "      ] != (\"\" + 8 >= f()) ] != 2 && f() && 9\n"},
  };
  RunCases(cases, std::size(cases));
}

TEST(BuildFilePrinterTest, Comments) {
  // A comment line above a statement or list item gets a blank line before it unless it comes
  // first, but one before a closing bracket or brace, or at the end of the file, does not. In the
  // wrapping row the first line stops at 76 columns, since "eighty" would take it to 83. In the
  // row with the condition, the comment after "||" moves to the end of the line, so its
  // continuation lines up at column 29, after the 27 columns of the code and two blanks.
  const FormatCase cases[] = {
      {"comments at the top, between and at the end",
       "# top\na = 1\n# about b\nb = 2  # after b\n# the end\n",
       "# top\na = 1\n\n# about b\nb = 2  # after b\n# the end\n"},
      {"only comments", "# one\n# two\n", "# one\n# two\n"},
      {"block comment gets blank lines", "a = 1\n# block\n\nb = 2\n",
       "a = 1\n\n# block\n\nb = 2\n"},
      {"block comment at the end stays apart from trailing comments",
       "a = 1\n\n# block\n\n# end\n", "a = 1\n\n# block\n\n# end\n"},
      {"aligned suffix comments continue, the next line stays close",
       "a = 1  # one\n       # two\nb = 2\n",
       "a = 1  # one\n       # two\nb = 2\n"},
      {"comment before a closing bracket", "a = [\n  1,\n  # trailing\n]\n",
       "a = [\n  1,\n  # trailing\n]\n"},
      {"comment before a closing brace", "if (a) {\n  b = 1\n  # end\n}\n",
       "if (a) {\n  b = 1\n  # end\n}\n"},
      {"comment in an empty block", "if (a) {\n  # nothing yet\n}\n",
       "if (a) {\n  # nothing yet\n}\n"},
      {"comment before a list item gets a blank line",
       "a = [\n  1,\n  # two\n  2,\n]\n", "a = [\n  1,\n\n  # two\n  2,\n]\n"},
      {"comment above a right side", "x =\n  # c\n  5\n",
       "x =\n    # c\n    5\n"},
      {"long suffix comment is wrapped",
       "x = 1  # This is a very long suffix comment that definitely goes on "
       "past the eighty column limit.\n",
       "x = 1  # This is a very long suffix comment that definitely goes on "
       "past the\n       # eighty column limit.\n"},
      // Read with the blank after its last word, the wrapped comment's last
      // line would be 81 wide and the condition would be broken to make room.
      {"wrapped comment ending at column 80 leaves the condition whole",
       "if (aaaa == bbbb ||  # the blank after the last word of a wrapped "
       "comment is not part of the line, so it still fits\n    cccc) {\n"
       "  x = 1\n}\n",
       "if (aaaa == bbbb || cccc) {  # the blank after the last word of a "
       "wrapped\n                             # comment is not part of the "
       "line, so it still fits\n  x = 1\n}\n"},
      {"long line comments are not wrapped",
       "# This is a very long comment line that definitely goes on past the "
       "eighty column limit.\nx = 1\n",
       "# This is a very long comment line that definitely goes on past the "
       "eighty column limit.\nx = 1\n"},
  };
  RunCases(cases, std::size(cases));
}

// Layouts that would lose, repeat or rebind text if printed naively.
TEST(BuildFilePrinterTest, KeepsEveryTokenAndComment) {
  // In the row with the long one-item list, the list is 79 wide and 83 at indent 4, so it stays
  // overlong, although broken after the "=" its item would need only 78: the comment needs the
  // list below it. Comments used as call arguments line up just after the "(", at column 2 for
  // "f(" and 6 for "x = f(", except that a comment which is the only argument goes to indent 4. As
  // the only list item, a comment loses its blank line, and the text must still print the same
  // when read again.
  const FormatCase cases[] = {
      {"pending suffix comment before a binary argument is printed once",
       "foo(a,  # c\n    b == c)\n", "foo(a, b == c)  # c\n"},
      {"comment above a long one-item list is kept",
       "x =\n  # c\n  [ \"123456789012345678901234567890123456789012345678901"
       "2345678901234567890123\" ]\n",
       "x =\n    # c\n    [ \"1234567890123456789012345678901234567890123456789"
       "012345678901234567890123\" ]\n"},
      {"comment between a call and its block", "foo(x)\n# c\n{\n  a = 1\n}\n",
       "foo(x) {\n  # c\n  a = 1\n}\n"},
      {"comment between a condition and its empty block", "if (a)\n# e\n{\n}\n",
       "if (a) {\n  # e\n}\n"},
      {"comment between a call name and its arguments", "bar\n# d\n(y)\n",
       "bar(\n    # d\n    y)\n"},
      {"an equality on the left of a relation keeps its parentheses",
       "x = (a == b) < c\ny = (a < b) == c\n",
       "x = (a == b) < c\ny = a < b == c\n"},
      {"a call with a block stays one list item",
       "x = [ foo(a) { b = 1 }, c ]\n",
       "x = [\n  foo(a) {\n    b = 1\n  },\n  c,\n]\n"},
      // A comment argument must keep the ")" off its line, and the blank line
      // after it, so that it reads back as the same argument.
      {"comment ending the arguments of a call", "f(a,\n  # c\n\n)\n",
       "f(a,\n  # c\n\n  )\n"},
      {"comment as the only argument", "f(\n  # c\n\n)\n",
       "f(\n    # c\n\n    )\n"},
      {"comment ending the arguments of a call with a block",
       "foo(a,\n  # c\n\n) {\n  x = 1\n}\n",
       "foo(a,\n    # c\n\n    ) {\n  x = 1\n}\n"},
      {"comment argument of a call inside an expression",
       "x = f(aaaa,\n  # c\n\n) + g(b)\n",
       "x = f(aaaa,\n      # c\n\n      ) + g(b)\n"},
      {"comment as the only list item", "x = [\n  # c\n\n]\n",
       "x = [\n  # c\n]\n"},
  };
  RunCases(cases, std::size(cases));
}

// The parser hands a comment ending a one-line statement to the whole
// statement, but once the statement is broken to the part on its last line.
// Either way the layout must be the same, or a second formatting changes it.
TEST(BuildFilePrinterTest, SuffixCommentOfABrokenStatementKeepsItsLayout) {
  // The lengths put the code of the second line at 4 + 13 + 28 + 2 + 32 + 1 = 80 columns, so it
  // just fits without the comment and reaches 88 with it. On one line the code would be 88 wide,
  // which forces a break somewhere.
  const std::string a(26, 'a');
  const std::string b(30, 'b');
  const std::string expected =
      "x = value +\n    another_name(\"" + a + "\", \"" + b + "\")  # note\n";
  // The second input breaks between the arguments, with the last one under the first at column 25,
  // and its comment ends at 25 + 32 + 1 + 8 = 66. A layout that counted the comment's width could
  // prefer to keep that shape; both inputs have to give the text above instead.
  const std::string inputs[] = {
      "x = value + another_name(\"" + a + "\", \"" + b + "\")  # note\n",
      "x = value + another_name(\"" + a + "\",\n" + std::string(25, ' ') +
          "\"" + b + "\")  # note\n",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_EQ(expected, FormatIdempotent(input));
  }

  // The same property where the last line ends in something deeper than a plain call: a
  // parenthesis added around "&&", and a call inside a subscript. In the second row the
  // continuation starts at column 13, the width of "y = vvvv - a[".
  const FormatCase cases[] = {
      {"operand of an or on the last line",
       "x = aaaaaaaaaaa || bbbbbbbbbb && cccccccccccccccccccccccccccccc && "
       "ddddddddddddddddddddd  # note\n",
       "x = aaaaaaaaaaa ||\n"
       "    (bbbbbbbbbb && cccccccccccccccccccccccccccccc && "
       "ddddddddddddddddddddd)  # note\n"},
      {"call inside a subscript",
       "y = vvvv - a[bbbbbbbbbb + ccccc(dddddddddddddddddddddddddddd, "
       "eeeeeeeeeeeeeeeeeeeeeeeee)]  # note\n",
       "y = vvvv - a[bbbbbbbbbb +\n"
       "             ccccc(dddddddddddddddddddddddddddd, "
       "eeeeeeeeeeeeeeeeeeeeeeeee)]  # note\n"},
  };
  RunCases(cases, std::size(cases));
}

// A comment after an inner operand is printed at the end of the line the
// layout puts it on, and is read back as the comment of whatever ends that
// line; the output is the layout it settles on then.
TEST(BuildFilePrinterTest, CommentsAfterInnerOperandsSettle) {
  // Comments that end up on one line are stacked, not joined: the first follows the code and the
  // others stand below it at the same column. For "y = (i = i)" that is 11 + 2 = 13. A "#" inside
  // a comment does not start another one, so "#l c#l c" remains a single comment.
  const FormatCase cases[] = {
      {"comments after chained assignments", "y=#\ni=#\ni",
       "y = (i = i)  #\n             #\n"},
      {"comments after names and values of chained assignments",
       "ca#l c#l c\n=ax# c\n=ax# c",
       "ca = (ax = ax)  #l c#l c\n                # c\n                # c\n"},
      {"comments inside a broken operation",
       "a = a \t#\t\n&& x.y\n\t# c\n+ deps",
       "a = a && x.y + deps  #\n                     # c\n"},
  };
  RunCases(cases, std::size(cases));
}

// Strips the blanks and newlines a layout may change, so that what remains is the tokens in order.
// Commas stay in, so a list broken one item per line, which gains a trailing comma, would not
// compare equal to its input.
std::string WithoutWhitespace(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) { return c == ' ' || c == '\n'; }),
             text.end());
  return text;
}

// Every trial layout prints its whole subtree, trials included, so nesting
// must not multiply the work.
TEST(BuildFilePrinterTest, DeepNestingIsFormattedQuickly) {
  // `open` is repeated `depth` times, then comes "1", then `close` as often: "f(" and ")" at depth
  // 2 give "x = f(f(1))". With just two trials a level and no shared memo, 30 levels would mean
  // 2^30 printings of the innermost part, about a billion.
  struct DeepCase {
    const char* name;
    const char* open;
    const char* close;
    int depth;
  };
  const DeepCase cases[] = {
      {"a call nested 30 deep", "f(", ")", 30},
      // The parser takes 200 levels at most; each call is two of them, the
      // call and its argument list, and the assignment one more.
      {"calls nested as deep as the parser allows", "f(", ")", 99},
      {"calls of two arguments nested 30 deep", "some_function(\"argument\", ",
       ")", 30},
      {"operators and calls nested 20 deep", "value + some_function(", ")", 20},
      {"lists and calls nested 20 deep", "[ some_function(argument, ", ") ]",
       20},
  };
  for (const DeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input = "x = ";
    for (int i = 0; i < c.depth; ++i) input += c.open;
    input += "1";
    for (int i = 0; i < c.depth; ++i) input += c.close;
    input += "\n";

    // A steady clock, so that a change of the system time can't upset the measurement. The time
    // covers both formattings done by FormatIdempotent.
    const auto start = std::chrono::steady_clock::now();
    std::string output = FormatIdempotent(input);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Well under a second in a release build; the bound leaves room for
    // sanitizer builds, while exponential layout would take hours here.
    EXPECT_LT(elapsed, std::chrono::seconds(30));
    // Being fast is not enough: a reused layout could drop or repeat part of the text, which this
    // comparison would show.
    EXPECT_EQ(WithoutWhitespace(input), WithoutWhitespace(output));
  }
}

TEST(BuildFilePrinterTest, SyntaxErrorIsPrintedAndOutputKept) {
  std::string printed;
  SetConsoleOutputForTesting(ConsoleMode(), &printed);
  // Not empty, so that clearing the output on an error would be noticed as well as writing to it.
  std::string output = "unchanged";
  EXPECT_FALSE(
      FormatBuildFileText("a = 1\nb = 2 2\n", DumpTreeFormat::None, &output));
  EXPECT_FALSE(FormatBuildFileText("a = \"x\n", DumpTreeFormat::None, &output));
  // `printed` is a local variable, so the console must let go of it before the test returns. The
  // checks before this line are EXPECT, which don't leave the function on failure, so it is
  // reached either way.
  SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  EXPECT_EQ("unchanged", output);
  EXPECT_EQ(
      "ERROR at :2:7: Expecting assignment or function call.\n"
      "b = 2 2\n"
      "      ^\n"
      "ERROR at :1:5: Unterminated string literal.\n"
      "a = \"x\n"
      "    ^-\n"
      "Don't leave me hanging like this!\n",
      printed);
}

TEST(BuildFilePrinterTest, DumpsGoToStandardErrorOnly) {
  struct DumpCase {
    DumpTreeFormat format;
    const char* expected_dump;
  };
  // Both dumps hold the comment on the "=" node, not on the subscript it follows, because a
  // comment ending a one-line statement belongs to the whole statement. The text form indents one
  // blank a level and gives the accessor's base a line of its own; the JSON form has it as the
  // node's value.
  const DumpCase cases[] = {
      {DumpTreeFormat::Text,
       "BLOCK\n BINARY(=)\n  +SUFFIX_COMMENT(\"# c\")\n  IDENTIFIER(x)\n"
       "  ACCESSOR\n   a\n   LITERAL(0)\n"},
      {DumpTreeFormat::Json,
       "{\n"
       "   \"child\": [ {\n"
       "      \"child\": [ {\n"
       "         \"type\": \"IDENTIFIER\",\n"
       "         \"value\": \"x\"\n"
       "      }, {\n"
       "         \"child\": [ {\n"
       "            \"type\": \"LITERAL\",\n"
       "            \"value\": \"0\"\n"
       "         } ],\n"
       "         \"type\": \"ACCESSOR\",\n"
       "         \"value\": \"a\"\n"
       "      } ],\n"
       "      \"suffix_comment\": [ \"# c\" ],\n"
       "      \"type\": \"BINARY\",\n"
       "      \"value\": \"=\"\n"
       "   } ],\n"
       "   \"type\": \"BLOCK\"\n"
       "}\n"},
  };
  for (const DumpCase& c : cases) {
    // gtest allows one stderr capture at a time, so each round ends its own with GetCapturedStderr
    // before the next begins. Leaving the loop body in between would keep the capture open.
    testing::internal::CaptureStderr();
    std::string output;
    EXPECT_TRUE(FormatBuildFileText("x=a[0] # c\n", c.format, &output));
    EXPECT_EQ(c.expected_dump, testing::internal::GetCapturedStderr());
    // The formatted text must be the same whichever dump was asked for.
    EXPECT_EQ("x = a[0]  # c\n", output);
  }
}

}  // namespace
