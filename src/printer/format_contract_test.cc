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

}  // namespace
