#include "printer/format_contract_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ContractCase {
  const char* name;
  std::string input;
};

void ExpectContractHolds(const ContractCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string why;
    EXPECT_TRUE(CheckFormatContract(cases[i].input, &why)) << why;
  }
}

TEST(FormatContractTest, InputsThatDoNotParseHaveNothingToCheck) {
  const char* inputs[] = {"a = ", "a = \"x\n", "b = 2 2\n", "a = \t\x01\n"};
  for (const char* input : inputs) {
    std::string why = "untouched";
    EXPECT_TRUE(CheckFormatContract(input, &why)) << input;
    EXPECT_EQ("untouched", why);
  }
  EXPECT_TRUE(CheckFormatContract("a = [", nullptr));
}

TEST(FormatContractTest, HoldsForEverydayFiles) {
  const ContractCase cases[] = {
      {"empty", ""},
      {"statements, blank lines and comments",
       "# top\n\na = 1\n\n\n# about b\nb = 2  # after b\n# the end\n"},
      {"sorted sources and deps",
       "sources = [ \"b.cc\", \"a.cc\" ]\ndeps = [ \"//z\", \":a\", \"b:c\" ]\n"},
      {"sorted imports", "import(\"b.qbi\")\nimport(\"//a.qbi\")\nx = 1\n"},
      {"calls, conditions and scopes",
       "if (a == 1 || b && !c) {\n  foo(x, [ 1, 2 ]) {\n    s = { y = 1 }\n  "
       "}\n} else if (d) {\n}\n"},
      {"comment arguments and items",
       "f(a,\n  # c\n\n)\nx = [\n  1,\n\n  # more\n\n  2,\n]\n"},
  };
  ExpectContractHolds(cases, std::size(cases));
}

// Inputs that once came out unparseable, with another meaning, or changed
// again by a second formatting.
TEST(FormatContractTest, HoldsWhereCommentsStandInOddPlaces) {
  const std::string long_comment = "# " + std::string(83, 'c');
  const ContractCase cases[] = {
      {"block comment as the value of an assignment", "a =\n# note\n\n"},
      {"block comment as an operand of a condition",
       "if (a &&\n# note\n\n) {\n}\n"},
      {"block comment as a value before the next statement",
       "a =\n# note\n\nb = 1\n"},
      {"block comment as the left operand of a list item",
       "a = [\n  # note\n\n  - \"b\",\n]\n"},
      {"block comment at the end of the file", "a = 1\n# end note\n\n"},
      {"block comment at the end of a block",
       "if (x) {\n  a = 1\n  # end note\n\n}\n"},
      {"block comment ending in a tab", "#\t\n\n"},
      {"block comment with a carriage return", "# c\r\n\r\n"},
      {"suffix comment before a comment line too long to share",
       "b =  # s1 s2\n    " + long_comment + "\n    2\n"},
      {"comments after tabs below a block comment",
       "a = 1\n\n# block\n\n\t# one\n\t# two\n"},
  };
  ExpectContractHolds(cases, std::size(cases));
}

// Found by formatting generated inputs.
TEST(FormatContractTest, HoldsForCommentsTheTreeBarelyPlaces) {
  const ContractCase cases[] = {
      {"comment after the parenthesis of a call", "f(  # kept\n  a)\n"},
      {"comment after a tab at the start of the file", "\t# first\nx = 1\n"},
      {"comment after a call's parenthesis trails the statement before",
       "a = 1\n# about f\nf(  # c\n  2)\n"},
      {"comment after a tab below a comment standing for an operand",
       "deps = [\n  \"b\",\n  # c\n\n  !=  #\t\n\n  \"a\",\n]\n"},
      {"comment after a tab below a comment argument",
       "f(\n  # note\n\n  \t# more\n)\n"},
      {"comment after a tab below a block comment ending a block",
       "if (x) {\n  # block\n\n\t# one\n  # end\n}\n"},
      {"comment after a tab below a block comment before a statement",
       "a = 1\n\n# block\n\n\t# one\nb = 2\n"},
      {"block comment ending a list", "x = [\n  1,\n\n  # c\n\n]\n"},
      {"comments standing for operands everywhere",
       "a = !\n# c\n\n\nb = l[\n# d\n\n]\nc = (\n# e\n\n) + 1\n"},
  };
  ExpectContractHolds(cases, std::size(cases));
}

// Found by the format fuzzer: formatting the output again moved something.
TEST(FormatContractTest, HoldsWhenTheOutputIsFormattedAgain) {
  const ContractCase cases[] = {
      // Wrapped, the comment's last line ended in a blank that counted
      // towards its width; read back, the line is a comment of its own.
      {"wrapped suffix comment whose last line ends at the line width",
       "neeelse=a[0]#aeda[0] #" + std::string(61, 'x') + "\n"},
      {"wrapped suffix comment above a comment line",
       "y =  #2 f irst line " + std::string(80, 'w') +
           "of a note\n       # second line of the note\nz = 3\n"},
      // Sorting moves each import to a line of its own; one printed broken
      // must keep its height, or the statement below drifts a line away.
      {"import broken over two lines above a statement",
       "import(\"//" + std::string(80, 'v') + ".qbi\")\nx = 1\n"},
      // The blank line printed above the commented item split the range
      // when read back, and only then were the strings above it sorted.
      {"commented expression below unsorted strings",
       "sources = [ \"c.cc\", \"b.cc\",\n    # note\n!   \"//g\",\n    "
       "\"//lib:core\" ]\n"},
      // A lone "#" ended the wrapped comment's last line, and the next
      // comment ran on after it.
      {"wrapped suffix comment ending in a lone #",
       "x = 1  # " + std::string(72, 'a') + " #\n       # b\n"},
  };
  ExpectContractHolds(cases, std::size(cases));
}

// A comment after an inner operand of an expression is printed at the end
// of the line the layout puts that operand on, and read back it belongs to
// whatever ends that line: the layout must come out the same either way.
TEST(FormatContractTest, HoldsForCommentsAfterInnerOperands) {
  const ContractCase cases[] = {
      {"comments after the names of chained assignments", "y=#\ni=#\ni"},
      {"comments after chained assignments and their values",
       "ca#l c#l c\n=ax# c\n=ax# c"},
      {"comment after a tab, and one below, inside a broken operation",
       "a = a \t#\t\n&& x.y\n\t# c\n+ deps"},
      {"long comment after a subscript inside a call",
       "f(\"" + std::string(30, 'q') + "\" == l[0]  # " +
           std::string(14 * 5, 'w') + " word word\n)\n"},
      {"comment after the left operand of a long comparison",
       "xraript# c\n=r>=ari" + std::string(62, 'c') + "pt# c\n"},
      // Settles one level of the chain per formatting.
      {"comments after the names of assignments chained nine deep",
       "ca#l c\x8f#l c\n=ax# c\n=ax# cca#l c#l c\n= c#l c\n=ax# c\n=ax#  c\n"
       "=ax# c\n=ax# cca#l c#l c\n= c#l c\n=ax# c\n>=ax# cc!#l c#l c\n"
       "ax# cc\n= c#l cca#l c#l  c\n=ax# c\n=ax# cca#l c#l c\n= c#l c\n"
       "=ax# c\n=ax#  c\n=ax# c\n=ax# cca#l c#l c\n= c#l c\n=ax# c\n"
       "=ax# cc!#l c#l c\nax# cc\n= c#l cca#l c#l c\nax# cc\n= c#l \n"
       "=axc\nax# cc\n= c#l \n=ax# c"},
      {"comment too long for any layout after the assigned name",
       "nswer=#" + std::string(75, 'z') + "\nm"},
  };
  ExpectContractHolds(cases, std::size(cases));
}

}  // namespace
