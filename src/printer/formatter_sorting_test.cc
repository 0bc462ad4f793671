/*
 * Checks the sorting of assigned lists and import statements through the text the printer
 * produces. Each test hands a table of input and expected texts to one shared runner, which
 * formats the input, compares the result and then formats that result a second time. Since whole
 * formatted files are compared, a row checks line breaks, blank lines and the place of comments
 * along with the order.
 */
#include "printer/formatter_sorting.h"

#include <gtest/gtest.h>

#include <string>

#include "printer/build_file_printer.h"

namespace {

struct SortCase {
  // Shown with each failure of the row; the rows fail at the same source lines, so this tells them
  // apart.
  const char* name;
  const char* input;
  // Compared byte for byte, final newline included.
  const char* expected;
};

// The sorts run while the printer prints, so they are checked through it;
// a sorted file must also stay as it is when formatted again.
void RunCases(const SortCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string output;
    // A failed ASSERT returns from the function and leaves the later rows unchecked, while the
    // EXPECT below records a mismatch and lets the loop go on.
    ASSERT_TRUE(
        FormatBuildFileText(cases[i].input, DumpTreeFormat::None, &output));
    EXPECT_EQ(cases[i].expected, output);
    std::string again;
    // The first result goes back in, not the expected text, so this check still tells something
    // when the comparison above has failed.
    ASSERT_TRUE(FormatBuildFileText(output, DumpTreeFormat::None, &again));
    EXPECT_EQ(output, again) << "sorting is not idempotent";
  }
}

// Sources compare as text with their quotes: "z" comes before a.x because the quote character is
// lower than any letter. Deps do not compare as plain text. There "//a/b" would precede "//a:z",
// since a slash is lower than a colon, but the part before the colon is compared first, and //a is
// a prefix of //a/b.
TEST(FormatterSortingTest, AssignedLists) {
  // Several rows show what cuts a list into ranges that sort apart. With "d", "c", a block
  // comment, then "b", "a", the result is c, d, the comment, a, b: no item crosses it. An operator
  // expression holds only its own range in the written order, so "d", "c" below "# Rest." still
  // become c, d.
  const SortCase cases[] = {
      {"sources by text", "sources = [ \"b.cc\", \"a.cc.in\", \"a.cc\" ]\n",
       "sources = [\n  \"a.cc\",\n  \"a.cc.in\",\n  \"b.cc\",\n]\n"},
      {"any name ending in sources, and public, with += too",
       "x = 1\nmy_sources += [ \"b\", \"a\" ]\npublic = [ \"d\", \"c\" ]\n",
       "x = 1\nmy_sources += [\n  \"a\",\n  \"b\",\n]\npublic = [\n  \"c\",\n"
       "  \"d\",\n]\n"},
      {"strings before names by their quote",
       "sources = [ b, \"z\", a.x, c[0] ]\n",
       "sources = [\n  \"z\",\n  a.x,\n  b,\n  c[0],\n]\n"},
      {"deps as labels", "deps = [ \"//z\", \":a\", \"b:c\" ]\n",
       "deps = [\n  \":a\",\n  \"b:c\",\n  \"//z\",\n]\n"},
      {"label parts compare before and after the colon",
       "public_deps = [ \"//a/b:c\", \"//a:z\", \"//a/b\", name ]\n",
       "public_deps = [\n  \"//a:z\",\n  \"//a/b\",\n  \"//a/b:c\",\n  "
       "name,\n]\n"},
      {"other names are never sorted",
       "inputs = [ \"b\", \"a\" ]\nargs = [ \"b\", \"a\" ]\n",
       "inputs = [\n  \"b\",\n  \"a\",\n]\nargs = [\n  \"b\",\n  \"a\",\n]\n"},
      {"a member or subscript target is not sorted",
       "a.sources = [ \"b\", \"a\" ]\n",
       "a.sources = [\n  \"b\",\n  \"a\",\n]\n"},
      {"NOSORT as the only comment",
       "x = 1\n# NOSORT\nsources = [ \"b\", \"a\" ]\n",
       "x = 1\n\n# NOSORT\nsources = [\n  \"b\",\n  \"a\",\n]\n"},
      {"NOSORT as the last of several comments",
       "x = 1\n# Keep the link order.\n# NOSORT\ndeps = [ \":b\", \":a\" ]\n",
       "x = 1\n\n# Keep the link order.\n# NOSORT\ndeps = [\n  \":b\",\n"
       "  \":a\",\n]\n"},
      {"NOSORT in the middle does not count",
       "x = 1\n# one\n# NOSORT\n# two\nsources = [ \"b\", \"a\" ]\n",
       "x = 1\n\n# one\n# NOSORT\n# two\nsources = [\n  \"a\",\n  \"b\",\n]\n"},
      {"NOSORT in a file with CRLF line ends",
       "x = 1\r\n# NOSORT\r\nsources = [ \"b\", \"a\" ]\r\n",
       "x = 1\n\n# NOSORT\nsources = [\n  \"b\",\n  \"a\",\n]\n"},
      {"a call among the items keeps the order",
       "sources = [ \"b\", f(x), \"a\" ]\n",
       "sources = [\n  \"b\",\n  f(x),\n  \"a\",\n]\n"},
      {"blank line within items without comments is dropped",
       "sources = [\n  \"b\",\n\n  \"a\",\n]\n",
       "sources = [\n  \"a\",\n  \"b\",\n]\n"},
      {"a block comment splits the list and stays",
       "sources = [\n  \"d\",\n  \"c\",\n  # Generated.\n\n  \"b\",\n  "
       "\"a\",\n]\n",
       "sources = [\n  \"c\",\n  \"d\",\n\n  # Generated.\n\n  \"a\",\n  "
       "\"b\",\n"
       "]\n"},
      {"a commented group after a blank line is sorted alone",
       "deps = [\n  # First.\n  \":z\",\n  \":y\",\n\n  # Second.\n  \":b\",\n"
       "  \":a\",\n]\n",
       "deps = [\n  # First.\n  \":y\",\n  \":z\",\n\n  # Second.\n  \":a\",\n"
       "  \":b\",\n]\n"},
      {"only the range with an expression stays unsorted",
       "sources = [\n  \"b\",\n  x + y,\n\n  # Rest.\n  \"d\",\n  \"c\",\n]\n",
       "sources = [\n  \"b\",\n  x + y,\n\n  # Rest.\n  \"c\",\n  \"d\",\n]\n"},
      {"a commented item splits a range that holds an expression",
       "sources = [\n  \"c.cc\",\n  \"b.cc\",\n  # note\n  !x,\n]\n",
       "sources = [\n  \"b.cc\",\n  \"c.cc\",\n\n  # note\n  !x,\n]\n"},
      {"suffix comments travel with their items",
       "sources = [\n  \"b\",  # about b\n  \"a\",  # about a\n]\n",
       "sources = [\n  \"a\",  # about a\n  \"b\",  # about b\n]\n"},
      {"sorted inside blocks and scopes",
       "executable(\"x\") {\n  sources = [ \"b\", \"a\" ]\n}\n"
       "s = { deps = [ \":b\", \":a\" ] }\n",
       "executable(\"x\") {\n  sources = [\n    \"a\",\n    \"b\",\n  ]\n}\n"
       "s = {\n  deps = [\n    \":a\",\n    \":b\",\n  ]\n}\n"},
  };
  RunCases(cases, std::size(cases));
}

// A comment above the first item belongs to the range, not to that item. In the second row ":c"
// drops below ":a", and "# Head." goes over to ":a", landing between that item's own comment and
// the item.
TEST(FormatterSortingTest, CommentHeadingARangeStaysOnTop) {
  const SortCase cases[] = {
      {"heading comment moves to the new first item",
       "sources = [\n  # Sources.\n  \"b.cc\",\n  \"a.cc\",\n]\n",
       "sources = [\n  # Sources.\n  \"a.cc\",\n  \"b.cc\",\n]\n"},
      {"heading comment follows the new first item's own comment",
       "deps = [\n  # Head.\n  \":c\",\n  # About a.\n  \":a\",\n]\n",
       "deps = [\n  # About a.\n  # Head.\n  \":a\",\n  \":c\",\n]\n"},
  };
  RunCases(cases, std::size(cases));
}

// The row with import(name) shows that the test for a source-absolute path outranks the text: an
// empty string would otherwise sort before everything, yet it lands after "//a.qbi" and before
// "x.qbi". Unlike a list's heading comment, a comment above an import moves down with it.
TEST(FormatterSortingTest, ImportRuns) {
  // The second blank-line row is the one that tells separate runs from a merged one. Sorted
  // together, z, a, b, a2 would give a, a2, b, z; sorted apart they give a, z and then a2, b. In
  // the row before it both ways yield a, b, c, d.
  const SortCase cases[] = {
      {"source-absolute paths first",
       "import(\"local.qbi\")\nimport(\"//z.qbi\")\nimport(\"//a.qbi\")\n",
       "import(\"//a.qbi\")\nimport(\"//z.qbi\")\nimport(\"local.qbi\")\n"},
      {"a blank line separates runs",
       "import(\"//b.qbi\")\nimport(\"//a.qbi\")\n\nimport(\"//d.qbi\")\n"
       "import(\"//c.qbi\")\n",
       "import(\"//a.qbi\")\nimport(\"//b.qbi\")\n\nimport(\"//c.qbi\")\n"
       "import(\"//d.qbi\")\n"},
      {"runs apart from a blank line sort apart",
       "import(\"//z.qbi\")\nimport(\"//a.qbi\")\n\nimport(\"//b.qbi\")\n"
       "import(\"//a2.qbi\")\n",
       "import(\"//a.qbi\")\nimport(\"//z.qbi\")\n\nimport(\"//a2.qbi\")\n"
       "import(\"//b.qbi\")\n"},
      // Moved down, a two-line import must still end on the line above the
      // next statement, or a blank line would appear between them.
      {"an import printed over two lines keeps its height",
       "import(\n    \"//"
       "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"
       "zzzzzzzzzzzz.qbi\")\nimport(\"//a.qbi\")\nx = 1\n",
       "import(\"//a.qbi\")\nimport(\n    \"//"
       "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"
       "zzzzzzzzzzzz.qbi\")\nx = 1\n"},
      {"another statement separates runs",
       "import(\"//b.qbi\")\nx = 1\nimport(\"//d.qbi\")\nimport(\"//c.qbi\")\n",
       "import(\"//b.qbi\")\nx = "
       "1\nimport(\"//c.qbi\")\nimport(\"//d.qbi\")\n"},
      {"imports on one line get a line each",
       "import(\"//b.qbi\") import(\"//a.qbi\")\n",
       "import(\"//a.qbi\")\nimport(\"//b.qbi\")\n"},
      {"a non-literal argument sorts as empty, before relative paths",
       "import(\"x.qbi\")\nimport(name)\nimport(\"//a.qbi\")\n",
       "import(\"//a.qbi\")\nimport(name)\nimport(\"x.qbi\")\n"},
      {"a commented import ends the run before it",
       "import(\"//b.qbi\")\n# About a.\nimport(\"//a.qbi\")\n",
       "import(\"//b.qbi\")\n\n# About a.\nimport(\"//a.qbi\")\n"},
      {"comments and suffix comments move with their imports",
       "x = 1\n\n# About b.\nimport(\"//b.qbi\")  # b\nimport(\"//a.qbi\")\n",
       "x = 1\n\nimport(\"//a.qbi\")\n\n# About b.\nimport(\"//b.qbi\")  # "
       "b\n"},
      {"a commented import keeps the blank line after it",
       "x = 1\n\n# About a.\nimport(\"//a.qbi\")\n\ny = 2\n",
       "x = 1\n\n# About a.\nimport(\"//a.qbi\")\n\ny = 2\n"},
      {"runs inside a block",
       "if (x) {\n  import(\"//b.qbi\")\n  import(\"//a.qbi\")\n}\n",
       "if (x) {\n  import(\"//a.qbi\")\n  import(\"//b.qbi\")\n}\n"},
  };
  RunCases(cases, std::size(cases));
}

}  // namespace
