/*
 * Checks the list and string built-ins by running build-language text and comparing the text that
 * comes back. Results are read through Eval(), which renders the value of an expression, and
 * failures through Run(), which returns the error text or an empty string on success. The last two
 * tests evaluate parsed calls directly, because origins and the sizes of very long lists are
 * better seen on the Value itself. The fixture's constructor installs the built-ins before any
 * test body runs.
 */
#include "functions/functions_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/parse_tree.h"

namespace {

// Evaluates build text with the built-in functions installed.
class FunctionsStringsTest : public EvaluationTest {
 protected:
  FunctionsStringsTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
  }
};

// `source` is an expression in Results and a whole assignment in Errors; `expected` is the
// rendered value or the full error text.
struct Case {
  const char* source;
  const char* expected;
};

}  // namespace

TEST_F(FunctionsStringsTest, Results) {
  ASSERT_EQ("", Run("seven = [1, 2, 3, 4, 5, 6, 7]\n"));
  // Build-language strings cannot hold every kind of whitespace.
  scope()->SetValue("spaced", Value(nullptr, " \t a  b\r\n c\v\f"), nullptr);
  // Expected strings keep their quotes, as rendered values do, so an empty string shows as "" and
  // differs from an empty list.
  const Case cases[] = {
      // The first (size mod n) sub-lists take one more item.
      {"split_list(seven, 3)", "[[1, 2, 3], [4, 5], [6, 7]]"},
      {"split_list([1, 2], 4)", "[[1], [2], [], []]"},
      {"split_list([], 2)", "[[], []]"},
      {"split_list([\"a\", [1]], 1)", "[[\"a\", [1]]]"},

      {"string_join(\"|\", [\"a\", \"b\", \"c\"])", "\"a|b|c\""},
      {"string_join(\", \", [\"a\"])", "\"a\""},
      {"string_join(\"s\", [\"\", \"\"])", "\"s\""},
      {"string_join(\"x\", [])", "\"\""},

      {"string_replace(\"aaa\", \"a\", \"b\", 2)", "\"bba\""},
      // Inserted text is never searched again.
      {"string_replace(\"aaa\", \"a\", \"aa\")", "\"aaaaaa\""},
      {"string_replace(\"abcabc\", \"bc\", \"\")", "\"aa\""},
      {"string_replace(\"abc\", \"d\", \"x\")", "\"abc\""},
      // An empty old text replaces nothing, with or without a limit.
      {"string_replace(\"abc\", \"\", \"x\")", "\"abc\""},
      {"string_replace(\"abc\", \"\", \"\")", "\"abc\""},
      {"string_replace(\"abc\", \"\", \"x\", 2)", "\"abc\""},

      {"string_split(\"a||b\", \"|\")", "[\"a\", \"\", \"b\"]"},
      {"string_split(\"|a|\", \"|\")", "[\"\", \"a\", \"\"]"},
      {"string_split(\"\", \"|\")", "[\"\"]"},
      {"string_split(\"a--b---c\", \"--\")", "[\"a\", \"b\", \"-c\"]"},
      {"string_split(spaced)", "[\"a\", \"b\", \"c\"]"},
      {"string_split(\"one\")", "[\"one\"]"},
      {"string_split(\" \t  \")", "[]"},
      {"string_split(\"\")", "[]"},

      {"filter_include([\"a.cc\", \"b.h\", \"c.proto\"], [\"*.proto\", "
       "\"*.h\"])",
       "[\"b.h\", \"c.proto\"]"},
      {"filter_exclude([\"a.cc\", \"b.h\", \"c.proto\"], [\"*.proto\"])",
       "[\"a.cc\", \"b.h\"]"},
      {"filter_include([\"a.cc\"], [])", "[]"},
      {"filter_exclude([], [\"*\"])", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, Eval(c.source));
  }
}

// Every expected text is compared whole, so the marked position counts too. Wrong argument counts
// are marked at the call, while values of a wrong type found by CheckType() are marked at the
// value itself: for string_join("", ["a", 2]) the mark is under the 2. A change of the node handed
// to Err() therefore shows up here.
TEST_F(FunctionsStringsTest, Errors) {
  const Case cases[] = {
      {"x = split_list([1])",
       "Wrong number of arguments to split_list().\nx = split_list([1])\n"
       "    ^-------------\nExpecting exactly two.\n"},
      {"x = split_list(1, 2)",
       "This is not a list.\nx = split_list(1, 2)\n               ^\n"
       "Instead I see a integer = 1\n"},
      {"x = split_list([1], \"2\")",
       "This is not a integer.\nx = split_list([1], \"2\")\n"
       "                    ^--\nInstead I see a string = \"2\"\n"},
      {"x = split_list([1], 0)",
       "Requested result size is not positive.\nx = split_list([1], 0)\n"
       "    ^----------------\n"},
      // A count far beyond the list would build that many empty lists.
      {"x = split_list([1], 1000000000000)",
       "Requested result size is too large.\n"
       "x = split_list([1], 1000000000000)\n"
       "    ^----------------------------\n"
       "split_list() makes at most 65536 sub-lists, or as many as the list "
       "has items (1 here); 1000000000000 were requested.\n"},
      {"x = split_list([], 65537)",
       "Requested result size is too large.\nx = split_list([], 65537)\n"
       "    ^-------------------\n"
       "split_list() makes at most 65536 sub-lists, or as many as the list "
       "has items (0 here); 65537 were requested.\n"},

      {"x = string_join(\"a\")",
       "Wrong number of arguments to string_join().\nx = string_join(\"a\")\n"
       "    ^--------------\n"
       "Expecting exactly two. usage: string_join(separator, strings)\n"},
      {"x = string_join(1, [])",
       "separator in string_join(separator, strings) is not a string\n"
       "x = string_join(1, [])\n    ^----------------\n"
       "Expecting separator argument to be a string.\n"},
      {"x = string_join(\"\", \"a\")",
       "strings in string_join(separator, strings) is not a list\n"
       "x = string_join(\"\", \"a\")\n    ^------------------\n"
       "Expecting strings argument to be a list.\n"},
      {"x = string_join(\"\", [\"a\", 2])",
       "This is not a string.\nx = string_join(\"\", [\"a\", 2])\n"
       "                          ^\nInstead I see a integer = 2\n"},

      {"x = string_replace(\"a\", \"b\")",
       "Wrong number of arguments to string_replace().\n"
       "x = string_replace(\"a\", \"b\")\n    ^----------------------\n"},
      {"x = string_replace(\"a\", 1, \"c\")",
       "This is not a string.\nx = string_replace(\"a\", 1, \"c\")\n"
       "                        ^\nInstead I see a integer = 1\n"},
      {"x = string_replace(\"a\", \"b\", \"c\", \"d\")",
       "This is not a integer.\nx = string_replace(\"a\", \"b\", \"c\", "
       "\"d\")\n"
       "                                  ^--\n"
       "Instead I see a string = \"d\"\n"},
      {"x = string_replace(\"a\", \"b\", \"c\", 0)",
       "Requested number of replacements is not positive.\n"
       "x = string_replace(\"a\", \"b\", \"c\", 0)\n"
       "    ^------------------------------\n"},

      {"x = string_split()",
       "Wrong number of arguments to string_split().\nx = string_split()\n"
       "    ^-----------\nUsage: string_split(str[, sep])\n"},
      {"x = string_split([])",
       "This is not a string.\nx = string_split([])\n                 ^\n"
       "Instead I see a list = []\n"},
      {"x = string_split(\"a\", 1)",
       "This is not a string.\nx = string_split(\"a\", 1)\n"
       "                      ^\nInstead I see a integer = 1\n"},
      {"x = string_split(\"a\", \"\")",
       "Separator argument to string_split() cannot be empty string\n"
       "x = string_split(\"a\", \"\")\n    ^-------------------\n"
       "Usage: string_split(str[, sep])\n"},

      {"x = filter_include([\"a\"])",
       "Expecting exactly two arguments.\nx = filter_include([\"a\"])\n"
       "    ^-------------------\n"},
      {"x = filter_exclude(\"a\", [])",
       "First argument must be a list of strings.\n"
       "x = filter_exclude(\"a\", [])\n                   ^--\n"},
      // A non-string item is reported at the whole list.
      {"x = filter_exclude([\"a\", 1], [\"*\"])",
       "First argument must be a list of strings.\n"
       "x = filter_exclude([\"a\", 1], [\"*\"])\n"
       "                   ^------\n"},
      {"x = filter_include([\"a\"], \"*\")",
       "This value must be a list.\nx = filter_include([\"a\"], \"*\")\n"
       "                          ^--\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, Run(c.source));
  }
}

// Origins decide where a later error about a value points. Lists and strings that a function makes
// must name the call, and items it only passes on must keep the place where they were written.
TEST_F(FunctionsStringsTest, CreatedValuesComeFromTheCallCopiesKeepTheirs) {
  const ParseNode* split = ParseExpressionText("string_split(\"a b\")");
  ASSERT_TRUE(split);
  // One Err serves both evaluations, so it has to be found clear after the first before it is used
  // again.
  Err err;
  Value pieces = split->Evaluate(scope(), &err);
  ASSERT_FALSE(err.has_error());
  EXPECT_EQ(split, pieces.origin());
  ASSERT_EQ(2u, pieces.list_value().size());
  EXPECT_EQ(split, pieces.list_value()[1].origin());

  // One item in two parts leaves the second sub-list empty, so its origin can only come from
  // split_list() itself and not from an item.
  const ParseNode* parts = ParseExpressionText("split_list([\"a\"], 2)");
  ASSERT_TRUE(parts);
  Value lists = parts->Evaluate(scope(), &err);
  ASSERT_FALSE(err.has_error());
  ASSERT_EQ(2u, lists.list_value().size());
  EXPECT_EQ(parts, lists.list_value()[1].origin());
  // This is the "a" taken from the input, whose origin is the literal in the source and not the
  // call.
  const Value& item = lists.list_value()[0].list_value()[0];
  ASSERT_TRUE(item.origin());
  EXPECT_TRUE(item.origin()->AsLiteral());
}

// Covers both ways to stay within the limit: up to 65536 parts for any list, and beyond that up to
// the number of items. The long list has 70000 items, enough to go past the fixed limit.
TEST_F(FunctionsStringsTest, SplitListCountsAtTheLimits) {
  Value long_list(nullptr, ValueType::kList);
  for (int64_t i = 0; i < 70000; ++i)
    long_list.list_value().push_back(Value(nullptr, i));
  scope()->SetValue("long_list", long_list, nullptr);
  // The sizes follow from division: 70000 items in 65537 parts give a base of 1 and a remainder of
  // 4463, so the first part has 2 items. Two items in 65536 parts give a base of 0 and a remainder
  // of 2, so the first has 1.
  struct {
    const char* source;
    size_t parts;
    size_t first_part_size;
  } cases[] = {
      // Empty sub-lists up to the limit.
      {"split_list([], 65536)", 65536, 0},
      {"split_list([1, 2], 65536)", 65536, 1},
      // Beyond the limit, as many as the list has items.
      {"split_list(long_list, 70000)", 70000, 1},
      {"split_list(long_list, 65537)", 65537, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const ParseNode* call = ParseExpressionText(c.source);
    ASSERT_TRUE(call);
    Err err;
    Value result = call->Evaluate(scope(), &err);
    ASSERT_FALSE(err.has_error()) << err.message();
    // Has to stop the test on a mismatch, since the first and last parts are read next and an
    // empty list has neither.
    ASSERT_EQ(c.parts, result.list_value().size());
    EXPECT_EQ(c.first_part_size, result.list_value()[0].list_value().size());
    // The last part never gets an extra item, because the remainder is smaller than the number of
    // parts. Its size is the base: 0 for the short lists, 1 for the long one.
    EXPECT_TRUE(result.list_value().back().list_value().size() <= 1);
  }
  // One more than the items, and above 65536 as well, so both conditions for a refusal hold.
  std::string error = Run("x = split_list(long_list, 70001)");
  EXPECT_EQ(0u, error.find("Requested result size is too large.\n")) << error;
}
