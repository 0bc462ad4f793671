/*
 * Feeds short source texts through the evaluator and compares what comes back, a value's text or a
 * full error message, with a literal string. Tables of such pairs cover the operators on plain
 * expressions first, then assignments, where each row gets its own scope so that variables do not
 * carry over. What text cannot show, such as a value's origin node, a record's used flag or the
 * separate ranges of an error, is checked on the objects themselves. The last test grows values up
 * to the nesting limit and then one step past it.
 */
#include "lang/operators.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/evaluation_test_util.h"
#include "lang/parse_tree.h"
#include "lang/pattern.h"
#include "lang/scope.h"
#include "lang/value.h"

namespace {

// Eval() gives back the value's text on success and the error's text on failure, so one string
// comparison serves both tables below, and a row that fails unexpectedly shows its message in the
// mismatch.
struct Case {
  const char* source;
  const char* expected;  // A value's text form, or an error as described.
};

using OperatorsTest = EvaluationTest;

// The rows with `undefined` pass because the right side is skipped; evaluating it would give an
// "Undefined identifier" error. List addition joins one level, so [1] + [[2]] is [1, [2]], but
// subtraction descends: in [1, 2] - [[1, 2]] no element equals the inner list, yet its items 1 and
// 2 are removed and [] is left. Equality between different types is simply false, whereas "<" and
// its kin need two integers.
TEST_F(OperatorsTest, Values) {
  // The last rows follow from arithmetic modulo 2^64. The maximum minus the minimum is (2^63 - 1)
  // + 2^63 = 2^64 - 1, a pattern of 64 one bits, which reads as -1 when signed. Signed overflow is
  // undefined behavior in C++, so these results cannot rest on plain signed addition and
  // subtraction.
  static const Case kCases[] = {
      {"true && false", "false"},
      {"true && true", "true"},
      {"false && undefined", "false"},
      {"true || undefined", "true"},
      {"false || true", "true"},
      {"false || false", "false"},
      {"1 + 2", "3"},
      {"\"a\" + 1", "\"a1\""},
      {"\"a\" + -1", "\"a-1\""},
      {"1 + \"a\"", "\"1a\""},
      {"\"a\" + \"b\"", "\"ab\""},
      {"[1] + [2]", "[1, 2]"},
      {"[1] + [[2]]", "[1, [2]]"},
      {"5 - 7", "-2"},
      {"[1, 2, 1, 3] - [1]", "[2, 3]"},
      {"[1, 2, 3] - [3, 1]", "[2]"},
      {"[1, 2] - [[1, 2]]", "[]"},
      {"[] - []", "[]"},
      {"[\"a\", {x = 1}] - [{x = 1}]", "[\"a\"]"},
      {"1 == 1", "true"},
      {"1 == 2", "false"},
      {"1 == \"1\"", "false"},
      {"1 != \"1\"", "true"},
      {"[1, 2] == [1, 2]", "true"},
      {"[1, 2] != [2, 1]", "true"},
      {"{ a = 1 } == { a = 1 }", "true"},
      {"{ a = 1 } == { a = 2 }", "false"},
      {"2 < 3", "true"},
      {"3 < 3", "false"},
      {"3 <= 3", "true"},
      {"3 > 3", "false"},
      {"4 > 3", "true"},
      {"3 >= 4", "false"},
      {"-5 < 2", "true"},
      // Integer arithmetic wraps around instead of overflowing.
      {"9223372036854775807 + 1", "-9223372036854775808"},
      {"-9223372036854775808 - 1", "9223372036854775807"},
      {"-9223372036854775808 + -1", "9223372036854775807"},
      {"9223372036854775807 - -9223372036854775808", "-1"},
  };
  // EXPECT_EQ lets later rows run after a mismatch, and the streamed source tells which row
  // failed, since every failure here reports the same line.
  for (const Case& c : kCases)
    EXPECT_EQ(c.expected, Eval(c.source)) << c.source;
}

// Expected texts hold the message, the source line, a marker line and any help. "^" stands at the
// error's location and "-" fills the ranges; the two can be apart, as in `nothing() + 1`, where
// "^" is under the operator in column 11 and the dashes are under the function name in columns 1
// to 7. The whole text is compared, so rewording a message or changing how a node computes its
// range breaks rows here.
TEST_F(OperatorsTest, Errors) {
  // A list literal's range stops before its closing bracket: `1 >= [2]` has eight characters but
  // is marked over seven, while `{} + {}` is marked over all of its seven. A failed removal is
  // marked at the item that was not found. In [1, 2] - [2, 3, 1] the 2 is present and 3 is the
  // first one missing, so column 14 is marked.
  static const Case kCases[] = {
      {"1 && true",
       "Left side of && operator is not a boolean.\n"
       "1 && true\n"
       "^\n"
       "Type is \"integer\" instead.\n"},
      {"true && \"x\"",
       "Right side of && operator is not a boolean.\n"
       "true && \"x\"\n"
       "        ^--\n"
       "Type is \"string\" instead.\n"},
      {"[] || true",
       "Left side of || operator is not a boolean.\n"
       "[] || true\n"
       "^\n"
       "Type is \"list\" instead.\n"},
      {"false || 1",
       "Right side of || operator is not a boolean.\n"
       "false || 1\n"
       "         ^\n"
       "Type is \"integer\" instead.\n"},
      {"[1] + 2",
       "Incompatible types for binary operator.\n"
       "[1] + 2\n"
       "^------\n"
       "You can't do <list> + <integer>.\n"
       "\n"
       "Hint: If you're attempting to add or remove a single item from  a "
       "list, use \"foo + [ bar ]\".\n"},
      {"[1] - 1",
       "Incompatible types for binary operator.\n"
       "[1] - 1\n"
       "^------\n"
       "You can't do <list> - <integer>.\n"
       "\n"
       "Hint: If you're attempting to add or remove a single item from  a "
       "list, use \"foo + [ bar ]\".\n"},
      {"true + 1",
       "Incompatible types for binary operator.\n"
       "true + 1\n"
       "^-------\n"
       "You can't do <boolean> + <integer>.\n"},
      {"{} + {}",
       "Incompatible types for binary operator.\n"
       "{} + {}\n"
       "^------\n"
       "You can't do <scope> + <scope>.\n"},
      {"1 - \"a\"",
       "Incompatible types for binary operator.\n"
       "1 - \"a\"\n"
       "^------\n"
       "You can't do <integer> - <string>.\n"},
      {"\"a\" - \"a\"",
       "Incompatible types for binary operator.\n"
       "\"a\" - \"a\"\n"
       "^--------\n"
       "You can't do <string> - <string>.\n"},
      {"[1] - [4]",
       "Item not found\n"
       "[1] - [4]\n"
       "       ^\n"
       "You were trying to remove 4\n"
       "from the list but it wasn't there.\n"},
      {"[] - [\"a\"]",
       "Item not found\n"
       "[] - [\"a\"]\n"
       "      ^--\n"
       "You were trying to remove \"a\"\n"
       "from the list but it wasn't there.\n"},
      {"[1, 2] - [2, 3, 1]",
       "Item not found\n"
       "[1, 2] - [2, 3, 1]\n"
       "             ^\n"
       "You were trying to remove 3\n"
       "from the list but it wasn't there.\n"},
      // The whole expression, then each operand.
      {"\"a\" < \"b\"",
       "Comparison requires two integers.\n"
       "\"a\" < \"b\"\n"
       "^--------\n"
       "This operator can only compare two integers.\n"},
      {"1 >= [2]",
       "Comparison requires two integers.\n"
       "1 >= [2]\n"
       "^------\n"
       "This operator can only compare two integers.\n"},
      {"nothing() + 1",
       "Operator requires a value.\n"
       "nothing() + 1\n"
       "-------   ^\n"
       "This thing on the left does not evaluate to a value.\n"},
      {"1 == nothing()",
       "Operator requires a value.\n"
       "1 == nothing()\n"
       "  ^- -------\n"
       "This thing on the right does not evaluate to a value.\n"},
      {"true && nothing()",
       "Operator requires a value.\n"
       "true && nothing()\n"
       "     ^- -------\n"
       "This thing on the right does not evaluate to a value.\n"},
      // The first failing operand stops the evaluation.
      {"undefined + also_undefined",
       "Undefined identifier\n"
       "undefined + also_undefined\n"
       "^--------\n"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.expected, Eval(c.source)) << c.source;
}

// The operand ranges lie inside the range of the whole expression, so the marker line of a printed
// error cannot show them apart. The ranges are therefore read from the Err itself.
TEST_F(OperatorsTest, ComparisonHighlightsOperandOrigins) {
  ASSERT_EQ("", Run("a = \"x\"\nb = 2\n"));
  const ParseNode* node = ParseExpressionText("a < b");
  Err err;
  node->Evaluate(scope(), &err);
  ASSERT_TRUE(err.has_error());
  // The expression, then where each operand's value came from: a copy read
  // through an identifier comes from that identifier.
  ASSERT_EQ(3u, err.ranges().size());
  // Columns count from 1 and a range's end is exclusive, so the one-letter `a` spans 1 to 2. Had
  // the origin stayed the literal in `a = "x"`, the range would be 5 to 8.
  EXPECT_EQ(1, err.ranges()[1].begin().column_number());
  EXPECT_EQ(2, err.ranges()[1].end().column_number());
  EXPECT_EQ(5, err.ranges()[2].begin().column_number());
}

// Joining lists, joining two strings and removing list items keep the origin of the left operand.
// The other results here are new values, whose origin is the whole expression; that includes a
// string joined with an integer, whichever side the string is on.
TEST_F(OperatorsTest, ResultOrigins) {
  struct OriginCase {
    const char* source;
    bool origin_is_whole_expression;
  };
  static const OriginCase kCases[] = {
      {"[1] + [2]", false},   {"\"a\" + \"b\"", false}, {"[1] - [1]", false},
      {"1 + 2", true},        {"\"a\" + 1", true},      {"1 + \"a\"", true},
      {"1 - 2", true},        {"1 == 1", true},         {"1 < 2", true},
      {"true && true", true},
  };
  for (const OriginCase& c : kCases) {
    // Each source in the table must be a binary expression, because the left child is reached
    // below through AsBinary() without a check.
    const ParseNode* node = ParseExpressionText(c.source);
    Err err;
    Value value = node->Evaluate(scope(), &err);
    ASSERT_FALSE(err.has_error()) << c.source;
    const ParseNode* left = node->AsBinary()->left();
    // Node addresses are compared, so an equal-looking node elsewhere in the tree would not pass.
    EXPECT_EQ(c.origin_is_whole_expression ? node : left, value.origin())
        << c.source;
  }
}

// Calls the function directly with a none item, since an operand that yields no value is reported
// as an error by the operators tested above.
TEST_F(OperatorsTest, RemoveListItemsOfNoneRemovesNothing) {
  Value list(nullptr, ValueType::kList);
  list.list_value().push_back(Value(nullptr, int64_t{1}));
  Err err;
  RemoveListItems(&list, Value(), &err);
  EXPECT_FALSE(err.has_error());
  EXPECT_EQ("[1]", list.ToText(true));
}

// Assignment ----------------------------------------------------------------

struct ProgramCase {
  // One or more statements separated by newlines, run in order. An expected error quotes just the
  // statement that failed, not the ones before it.
  const char* source;
  const char* name;      // The variable to show; null for an error.
  const char* expected;  // Its text form, or the error as described.
};

class AssignmentTest : public EvaluationTest {
 protected:
  // Runs each program in a fresh scope below the top scope.
  template <size_t N>
  void RunCases(const ProgramCase (&cases)[N]) {
    for (const ProgramCase& c : cases) {
      // Most rows reuse the same few names. In a shared scope, a nonempty list left in `x` by one
      // row would make the next row's `x = [1]` fail with "Replacing nonempty list.". Settings
      // made on the top scope, such as the sources filter, still take effect in this one.
      Scope inner(scope());
      std::string result = Run(c.source, &inner);
      if (c.name) {
        // Run() returns an empty string on success. Checking that first makes a row that should
        // have worked show its error text, not just a wrong or absent variable.
        EXPECT_EQ("", result) << c.source;
        EXPECT_EQ(c.expected, ValueOf(c.name, &inner)) << c.source;
      } else {
        EXPECT_EQ(c.expected, result) << c.source;
      }
    }
  }
};

// A nonempty list or scope may be replaced by an empty one or by another type, and an empty one by
// anything, so the replacing rows each have at least one such side. Assigning to a missing member
// creates it, as `s.x = [1]` does on an empty scope.
TEST_F(AssignmentTest, Values) {
  // Compound assignment through a subscript changes the element where it stands: with a = [1, [2,
  // 3]], `a[1] += [4]` makes the inner list [2, 3, 4], and `a[1] -= [2]` then leaves [3, 4].
  // Removal takes out every match, so [1, 2, 1] less [1] is [2].
  static const ProgramCase kCases[] = {
      {"x = 1", "x", "1"},
      {"x = [1]\nx = []", "x", "[]"},
      {"x = []\nx = [2]", "x", "[2]"},
      {"x = [1]\nx = 5", "x", "5"},
      {"x = { a = 1 }\nx = {}", "x", "{ }"},
      {"x = {}\nx = { b = 2 }", "x", "{\n  b = 2\n}"},
      {"x = 1\nx = [1]", "x", "[1]"},
      {"x = \"a\"\nx += \"b\"", "x", "\"ab\""},
      {"x = \"a\"\nx += 1", "x", "\"a1\""},
      {"x = [1]\nx += [2, [3]]", "x", "[1, 2, [3]]"},
      {"x = 1\nx += 2", "x", "3"},
      {"x = 1\nx -= 1", "x", "0"},
      {"x = [1, 2, 1]\nx -= [1]", "x", "[2]"},
      {"x = 9223372036854775807\nx += 1", "x", "-9223372036854775808"},
      {"x = -9223372036854775808\nx -= 1", "x", "9223372036854775807"},
      {"a = [1, 2]\na[0] = 5", "a", "[5, 2]"},
      {"a = [[1]]\na[0] = 5", "a", "[5]"},
      {"a = [1, [2, 3]]\na[1] += [4]", "a", "[1, [2, 3, 4]]"},
      {"a = [1, [2, 3]]\na[1] += [4]\na[1] -= [2]", "a", "[1, [3, 4]]"},
      {"a = [\"x\"]\na[0] += 1", "a", "[\"x1\"]"},
      {"a = [1]\na[0] += 1", "a", "[2]"},
      {"a = [1]\na[0] -= 1", "a", "[0]"},
      {"s = { a = 1 }\ns.a = 2", "s", "{\n  a = 2\n}"},
      {"s = {}\ns.x = [1]\ns.x += [2]", "s", "{\n  x = [1, 2]\n}"},
      {"s = { a = [1, 2] }\ns.a -= [1]", "s", "{\n  a = [2]\n}"},
  };
  RunCases(kCases);
}

// "+=" is stricter than "+": `1 + "a"` gives "1a", but `x += "a"` on an integer x is an error.
// Adding a bare item to a list also has its own message here, marked at the operator, where `[1] +
// 2` reports incompatible types over the whole expression.
TEST_F(AssignmentTest, Errors) {
  // Like a list literal, a subscript is marked up to but not including its closing bracket, so
  // `a[0]` shows three marks. In `a = b = c` the right side of the first "=" is the whole inner
  // assignment, which is why the dashes run under `b = c`.
  static const ProgramCase kCases[] = {
      {"x = [1]\nx = [2]", nullptr,
       "Replacing nonempty list.\n"
       "x = [2]\n"
       "^\n"
       "This overwrites a previously-defined nonempty list with another "
       "nonempty list.\n"
       "See: for previous definition\n"
       "x = [1]\n"
       "    ^-\n"
       "Did you mean to append/modify instead? If you really want to "
       "overwrite, do:\n"
       "  foo = []\n"
       "before reassigning.\n"},
      {"x = { a = 1 }\nx = { b = 2 }", nullptr,
       "Replacing nonempty scope.\n"
       "x = { b = 2 }\n"
       "^\n"
       "This overwrites a previously-defined nonempty scope with another "
       "nonempty scope.\n"
       "See: for previous definition\n"
       "x = { a = 1 }\n"
       "    ^--------\n"
       "Did you mean to append/modify instead? If you really want to "
       "overwrite, do:\n"
       "  foo = {}\n"
       "before reassigning.\n"},
      {"a = [[1]]\na[0] = [2]", nullptr,
       "Replacing nonempty list.\n"
       "a[0] = [2]\n"
       "^--\n"
       "This overwrites a previously-defined nonempty list with another "
       "nonempty list.\n"
       "See: for previous definition\n"
       "a = [[1]]\n"
       "     ^-\n"
       "Did you mean to append/modify instead? If you really want to "
       "overwrite, do:\n"
       "  foo = []\n"
       "before reassigning.\n"},
      {"x += [1]", nullptr,
       "Undefined identifier.\n"
       "x += [1]\n"
       "^\n"},
      {"x -= 1", nullptr,
       "Undefined identifier.\n"
       "x -= 1\n"
       "^\n"},
      {"s = {}\ns.b += 1", nullptr,
       "Undefined identifier.\n"
       "s.b += 1\n"
       "  ^\n"},
      {"x = 1\nx += \"a\"", nullptr,
       "Incompatible types for binary operator.\n"
       "x += \"a\"\n"
       "^-------\n"
       "You can't do <integer> += <string>.\n"},
      {"x = \"a\"\nx += [1]", nullptr,
       "Incompatible types for binary operator.\n"
       "x += [1]\n"
       "^------\n"
       "You can't do <string> += <list>.\n"},
      {"x = true\nx -= 1", nullptr,
       "Incompatible types for binary operator.\n"
       "x -= 1\n"
       "^-----\n"
       "You can't do <boolean> -= <integer>.\n"},
      {"x = [1]\nx += 1", nullptr,
       "Incompatible types to add.\n"
       "x += 1\n"
       "  ^-\n"
       "To append a single item to a list do \"foo += [ bar ]\".\n"},
      {"x = [1, 2]\nx -= [3]", nullptr,
       "Item not found\n"
       "x -= [3]\n"
       "      ^\n"
       "You were trying to remove 3\n"
       "from the list but it wasn't there.\n"},
      {"a = [1, [2]]\na[1] -= [3]", nullptr,
       "Item not found\n"
       "a[1] -= [3]\n"
       "         ^\n"
       "You were trying to remove 3\n"
       "from the list but it wasn't there.\n"},
      {"a = [1]\na[5] = 0", nullptr,
       "Array subscript out of range.\n"
       "a[5] = 0\n"
       "  ^\n"
       "You gave me 5 but I was expecting something from 0 to 0, "
       "inclusive.\n"},
      {"a = [1]\na[\"x\"] = 0", nullptr,
       "This is not a integer.\n"
       "a[\"x\"] = 0\n"
       "  ^--\n"
       "Instead I see a string = \"x\"\n"},
      {"a = [1]\na.b = 1", nullptr,
       "This is not a scope.\n"
       "a.b = 1\n"
       "^\n"
       "Instead I see a list = [1]\n"},
      {"a = 1\na[0] = 1", nullptr,
       "This is not a list.\n"
       "a[0] = 1\n"
       "^\n"
       "Instead I see a integer = 1\n"},
      {"a[0] = 1", nullptr,
       "Undefined identifier.\n"
       "a[0] = 1\n"
       "^\n"},
      {"a.b = 1", nullptr,
       "Undefined identifier.\n"
       "a.b = 1\n"
       "^\n"},
      // The inner assignment yields none.
      {"c = 1\na = b = c", nullptr,
       "Operator requires a rvalue.\n"
       "a = b = c\n"
       "  ^ -----\n"
       "This thing on the right does not evaluate to a value.\n"},
      {"x = nothing()", nullptr,
       "Operator requires a rvalue.\n"
       "x = nothing()\n"
       "  ^ -------\n"
       "This thing on the right does not evaluate to a value.\n"},
      // The left side is checked before the right side runs.
      {"a[0] = undefined", nullptr,
       "Undefined identifier.\n"
       "a[0] = undefined\n"
       "^\n"},
  };
  RunCases(kCases);
}

// Writing to an element of a variable that lives in a containing scope is an error, whether
// through a subscript or a member, and does not fall back to copying the variable into the current
// scope.
TEST_F(AssignmentTest, InPlaceModificationOfContainingScopeIsRefused) {
  ASSERT_EQ("", Run("a = [1]\ns = { x = 1 }"));
  Scope inner(scope());
  EXPECT_EQ(
      "Suspicious in-place modification.\n"
      "a[0] = 2\n"
      "^\n"
      "This variable exists in a containing scope. Normally, writing to it "
      "would\n"
      "make a copy of it into the current scope with the modified version. "
      "But\n"
      "here you're modifying only an element of a scope or list object. It's "
      "unlikely\n"
      "you meant to copy the entire thing just to modify this part of it.\n"
      "\n"
      "If you really wanted to do this, do:\n"
      "  a = a\n"
      "to copy it into the current scope before doing this operation.\n",
      Run("a[0] = 2", &inner));
  // The explanation is compared in full above, so here just the start of the text is. find()
  // returns 0 when the text begins with the given string and npos when it is absent, so both a
  // different error and a success fail the check.
  EXPECT_EQ(0u, Run("s.x = 2", &inner)
                    .find("Suspicious in-place modification.\ns.x = 2\n^\n"));
  // The refused write must leave the containing scope's value as it was.
  EXPECT_EQ("{\n  x = 1\n}", ValueOf("s"));
}

// The check for overwriting a nonempty list also looks at containing scopes, even though the name
// is not yet set in the scope being written to.
TEST_F(AssignmentTest, ReplacingContainingScopesNonemptyListIsRefused) {
  ASSERT_EQ("", Run("x = [1]"));
  Scope inner(scope());
  EXPECT_EQ(0u, Run("x = [2]", &inner).find("Replacing nonempty list.\n"));
}

// Unlike an element write, "+=" and "-=" on a whole variable from a containing scope are allowed:
// the result is stored in the current scope and the containing scope keeps its value.
TEST_F(AssignmentTest, AppendCopiesFromContainingScope) {
  ASSERT_EQ("", Run("x = [1]"));
  Scope inner(scope());
  ASSERT_EQ("", Run("x += [2]", &inner));
  EXPECT_EQ("[1, 2]", ValueOf("x", &inner));
  EXPECT_EQ("[1]", ValueOf("x"));
  // The copy is new in the inner scope, so nothing has read it yet; the
  // containing scope's value was read.
  ASSERT_TRUE(inner.FindOwnValue("x"));
  // ValueOf() has already turned this value into text, so the flag also shows that reading through
  // that helper does not count as use.
  EXPECT_FALSE(inner.FindOwnValue("x")->used);
  EXPECT_TRUE(scope()->FindOwnValue("x")->used);

  // The same for removal: y is [2] inside and still [1, 2] outside.
  ASSERT_EQ("", Run("y = [1, 2]"));
  ASSERT_EQ("", Run("y -= [1]", &inner));
  EXPECT_EQ("[2]", ValueOf("y", &inner));
  EXPECT_EQ("[1, 2]", ValueOf("y"));
}

// The origin decides where later messages point, such as "See: for previous definition", and the
// used flag records whether a variable was looked at. Each record is looked up again after a
// program that changes it.
TEST_F(AssignmentTest, OriginsAndUsedFlags) {
  ASSERT_EQ("", Run("x = [1]"));
  const Scope::Record* x = scope()->FindOwnValue("x");
  ASSERT_TRUE(x);
  ASSERT_TRUE(x->value.origin());
  // After a plain "=" the origin is the list literal on the right, not the assignment node.
  EXPECT_TRUE(x->value.origin()->AsList());
  EXPECT_FALSE(x->used);

  // Replacing marks the earlier record used: it was looked at.
  ASSERT_EQ("", Run("x = []"));
  // The record now holds the new empty list, yet its flag is set although no program has read x.
  EXPECT_TRUE(scope()->FindOwnValue("x")->used);

  ASSERT_EQ("", Run("y = [1]\ny += [2]"));
  const Scope::Record* y = scope()->FindOwnValue("y");
  ASSERT_TRUE(y->value.origin());
  // After "+=" or "-=" the stored value is the outcome of an operation, so its origin is the
  // assignment node itself.
  const BinaryNode* plus_equals = y->value.origin()->AsBinary();
  ASSERT_TRUE(plus_equals);
  EXPECT_EQ(TokenType::PLUS_ASSIGN, plus_equals->op().type());
  // "+=" has to read the old value, which counts as a use.
  EXPECT_TRUE(y->used);

  ASSERT_EQ("", Run("z = 1\nz -= 1"));
  ASSERT_TRUE(scope()->FindOwnValue("z")->value.origin()->AsBinary());

  // A list element keeps the origin of the value put there.
  ASSERT_EQ("", Run("a = [1]\na[0] = \"s\""));
  // This reference points into the list held by the scope, so no program that changes `a` may run
  // before the checks below are done.
  const Value& element = scope()->FindOwnValue("a")->value.list_value()[0];
  ASSERT_TRUE(element.origin());
  // The origin is the string literal that was assigned, neither the subscript expression nor the 1
  // that stood there before.
  EXPECT_EQ(TokenType::STRING, element.origin()->AsLiteral()->token().type());
}

// The filter acts on lists assigned with "=" or "+=" to a name or member called sources. It drops
// strings that match a pattern and sit directly in the list: in [1, "a.cc", ["x.cc"]] the 1 and
// the nested list stay, and just "a.cc" goes. A plain string value is kept even when it matches.
TEST_F(AssignmentTest, SourcesFilter) {
  auto filter = std::make_unique<WildcardPatternList>();
  Value patterns(nullptr, ValueType::kList);
  patterns.list_value().push_back(Value(nullptr, "*.cc"));
  Err err;
  filter->FillFromValue(patterns, &err);
  ASSERT_FALSE(err.has_error());
  // Ownership of the filter passes to the top scope here, so the patterns must be filled in first;
  // `filter` is null from now on. The rows run in scopes below and are filtered all the same.
  scope()->SetSourcesAssignmentFilter(std::move(filter));

  static const ProgramCase kCases[] = {
      {"sources = [\"a.cc\", \"b.h\"]", "sources", "[\"b.h\"]"},
      {"sources = [\"b.h\"]\nsources += [\"c.cc\", \"d.h\"]", "sources",
       "[\"b.h\", \"d.h\"]"},
      {"other = [\"a.cc\", \"b.h\"]", "other", "[\"a.cc\", \"b.h\"]"},
      {"other = [\"b.h\"]\nother += [\"c.cc\"]", "other",
       "[\"b.h\", \"c.cc\"]"},
      {"sources = [1, \"a.cc\", [\"x.cc\"]]", "sources", "[1, [\"x.cc\"]]"},
      {"sources = \"a.cc\"", "sources", "\"a.cc\""},
      // Removal is not filtered.
      {"sources = [\"b.h\"]\nsources -= [\"b.h\"]", "sources", "[]"},
      // A member named sources takes the filter of the running scope.
      {"s = {}\ns.sources = [\"a.cc\", \"b.h\"]", "s",
       "{\n  sources = [\"b.h\"]\n}"},
      // An element of a list named sources is not a variable named sources.
      {"sources = [[]]\nsources[0] = [\"a.cc\"]", "sources", "[[\"a.cc\"]]"},
  };
  RunCases(kCases);
}

// A filter that is set but holds no patterns matches nothing, so both "=" and "+=" must let every
// item through.
TEST_F(AssignmentTest, EmptySourcesFilterFiltersNothing) {
  scope()->SetSourcesAssignmentFilter(std::make_unique<WildcardPatternList>());
  ASSERT_EQ("", Run("sources = [\"a.cc\"]\nsources += [\"b.cc\"]"));
  EXPECT_EQ("[\"a.cc\", \"b.cc\"]", ValueOf("sources"));
}

TEST_F(AssignmentTest, LeftSideThatIsNoLvalue) {
  // The parser refuses such a tree, so it is built by hand.
  std::vector<Token> tokens = Tokenize("1 = 2");
  // Builds the tree for `1 = 2` from the three tokens in order: left operand, operator, right
  // operand. The children are attached before Keep() takes the node over, after which it is
  // reached through the returned pointer.
  auto node = std::make_unique<BinaryNode>();
  node->set_left(std::make_unique<LiteralNode>(tokens[0]));
  node->set_op(tokens[1]);
  node->set_right(std::make_unique<LiteralNode>(tokens[2]));
  const BinaryNode* assignment = Keep(std::move(node));
  Err err;
  Value result = assignment->Evaluate(scope(), &err);
  // A failed assignment yields none, as a successful one does, so `err` is what tells the two
  // apart.
  EXPECT_EQ(ValueType::kNone, result.type());
  EXPECT_EQ(
      "Assignment requires a lvalue.\n"
      "1 = 2\n"
      "^----\n"
      "This thing on the left is not an identifier or accessor.\n",
      Describe(err));
}

}  // namespace

// Each way of putting a value inside a list or scope, repeated until the
// value "s" is as deep as values may be, then once more.
TEST_F(AssignmentTest, NestingDepthIsBoundedWhereValuesAreBuilt) {
  struct {
    // Leaves "s" one level deep, since an empty list or scope already counts as a level.
    const char* start;
    // A nonempty list or scope cannot be replaced by another, so each step empties "s" before
    // copying "t" into it, and empties "t" either at its end or at its start. The subscript form
    // first needs an element to overwrite, hence the list holding 0.
    const char* step;  // Puts "s" one level deeper.
    const char* refused_at;  // The text the error points at.
  } cases[] = {
      {"s = {}\n", "t = { inner = s }\ns = {}\ns = t\nt = {}\n",
       "t = { inner = s }"},
      {"s = []\n", "t = [ s ]\ns = []\ns = t\nt = []\n", "t = [ s ]"},
      {"s = {}\n", "t = {}\nt.inner = s\ns = {}\ns = t\n", "t.inner = s"},
      {"s = []\n", "t = []\nt = [ 0 ]\nt[0] = s\ns = []\ns = t\n",
       "t[0] = s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    std::string source = c.start;
    // Counting starts at 1 for the value made by `start`. With the limit of 500 that the message
    // names, 499 steps bring "s" to exactly 500 levels.
    for (int depth = 1; depth < Value::kMaxNestingDepth; ++depth)
      source += c.step;
    Scope inner(scope());
    ASSERT_EQ("", Run(source, &inner));
    const Scope::Record* record = inner.FindOwnValue("s");
    ASSERT_TRUE(record);
    // Confirms that the limit itself is still allowed, and that the step below is the first to go
    // beyond it.
    EXPECT_EQ(Value::kMaxNestingDepth, record->value.NestingDepth());

    // Every walk over a value of the deepest kind stays within the stack.
    Value copy = record->value;
    EXPECT_TRUE(copy == record->value);
    EXPECT_FALSE(copy.ToText(true).empty());

    // "s" is still at the limit, so putting it inside one more list or scope must fail at that
    // statement, before the rest of the step runs.
    std::string error = Run(c.step, &inner);
    EXPECT_EQ(0u, error.find("Lists and scopes nested too deeply.\n" +
                             std::string(c.refused_at) + "\n"))
        << error;
    // Searched for separately because the marker line, whose width differs from case to case,
    // stands between the quoted statement and this help text.
    EXPECT_NE(std::string::npos,
              error.find("Lists and scopes may hold one another at most 500 "
                         "levels deep,\nand this value would go deeper.\n"))
        << error;
  }
}
