/*
 * Checks a build-language value through its public interface: its text form, type tag and type
 * errors, equality, and what a copy, an assignment or a move leaves behind. Small helpers build
 * values without an origin, and tables of such values are run through one loop per test. Later
 * tests also use the text form as a probe: they change a payload through one value, then compare
 * the texts of source and copy to see whether anything was shared.
 */
#include "lang/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/tokenizer.h"

namespace {

Value Str(const char* s) { return Value(nullptr, s); }
Value Int(int64_t i) { return Value(nullptr, i); }

// No constructor takes a vector, so the list starts empty and its payload is moved in. Items given
// in braces are copied into the vector first, so a scope among them arrives here already as a
// closure.
Value List(std::vector<Value> items) {
  Value result(nullptr, ValueType::kList);
  result.list_value() = std::move(items);
  return result;
}

// A scope value with no containing scope holding `a` and `b`.
Value ScopeAB(int64_t a, const char* b) {
  // The cast chooses the constructor that takes settings; a bare nullptr would fit the one taking
  // a containing scope as well.
  auto scope = std::make_unique<Scope>(static_cast<const Settings*>(nullptr));
  // Set in reverse order, so that a text showing `a` before `b` proves sorting rather than
  // insertion order.
  scope->SetValue("b", Str(b), nullptr);
  scope->SetValue("a", Int(a), nullptr);
  return Value(nullptr, std::move(scope));
}

// A backslash stays single before an ordinary character, but a run of them is doubled before a
// quote, before a dollar sign and at the end, where it would otherwise escape what follows. So two
// backslashes alone become four between the quotes, while a\b is unchanged.
TEST(ValueTest, QuotedStrings) {
  struct Case {
    const char* in;
    const char* quoted;
  } cases[] = {
      {"", R"("")"},          {"abc", R"("abc")"},    {R"(a"b)", R"("a\"b")"},
      {"$x", R"("\$x")"},     {R"(a\b)", R"("a\b")"}, {R"(a\)", R"("a\\")"},
      {R"(\")", R"("\\\"")"}, {R"(\\)", R"("\\\\")"}, {R"(\$)", R"("\\\$")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.quoted, Str(c.in).ToText(true)) << c.in;
    EXPECT_EQ(c.in, Str(c.in).ToText(false)) << c.in;
  }
}

TEST(ValueTest, TextOfScalarsAndLists) {
  struct Case {
    Value value;
    const char* text;
  } cases[] = {
      {Value(), "<void>"},
      {Value(nullptr, true), "true"},
      {Value(nullptr, false), "false"},
      {Int(0), "0"},
      {Int(-1), "-1"},
      {Int(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Int(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {List({}), "[]"},
      {List({Str("a"), Int(1)}), R"(["a", 1])"},
      {List({List({Int(1), Int(2)}), Str("x")}), R"([[1, 2], "x"])"},
  };
  // Both flags must give the same text, since list elements are quoted either way. The smallest
  // integer is included because its magnitude does not fit in int64_t, so printing it by negating
  // first would overflow.
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, c.value.ToText(false));
    EXPECT_EQ(c.text, c.value.ToText(true));
  }
}

TEST(ValueTest, ConstructorsGiveTheirTypes) {
  // A string literal must not turn into a boolean.
  EXPECT_EQ(ValueType::kString, Value(nullptr, "x").type());
  EXPECT_EQ(ValueType::kBoolean, Value(nullptr, true).type());
  // A plain int converts equally well to bool and to int64_t, so without the explicit type the
  // call would be ambiguous.
  EXPECT_EQ(ValueType::kInteger, Value(nullptr, int64_t{3}).type());
  EXPECT_EQ(ValueType::kNone, Value().type());

  // The type alone leaves the scope pointer null, and copying has to carry that over instead of
  // following the pointer.
  Value empty_scope(nullptr, ValueType::kScope);
  EXPECT_EQ(nullptr, empty_scope.scope_value());
  Value copy(empty_scope);
  EXPECT_EQ(ValueType::kScope, copy.type());
  EXPECT_EQ(nullptr, copy.scope_value());
}

TEST(ValueTest, DescribeType) {
  EXPECT_STREQ("none", Value::DescribeType(ValueType::kNone));
  EXPECT_STREQ("boolean", Value::DescribeType(ValueType::kBoolean));
  EXPECT_STREQ("integer", Value::DescribeType(ValueType::kInteger));
  EXPECT_STREQ("string", Value::DescribeType(ValueType::kString));
  EXPECT_STREQ("list", Value::DescribeType(ValueType::kList));
  EXPECT_STREQ("scope", Value::DescribeType(ValueType::kScope));
  // The enum has a fixed underlying type, so casting 6 or -1 is well defined; they lie just
  // outside the range 0 to 5 on either side.
  EXPECT_STREQ("UNKNOWN", Value::DescribeType(static_cast<ValueType>(6)));
  EXPECT_STREQ("UNKNOWN", Value::DescribeType(static_cast<ValueType>(-1)));
}

TEST(ValueTest, CheckTypeErrorIsAtTheOrigin) {
  InputFile file("//a/BUILD.qb");
  file.SetContents("x = [\"a\"]\n");
  Err err;
  std::vector<Token> tokens = Tokenizer::ReadTokens(&file, &err);
  ASSERT_FALSE(err.has_error());
  LiteralNode origin(tokens[3]);  // "a"

  Value list(&origin, ValueType::kList);
  list.list_value().push_back(Str("a"));
  // A check that succeeds must leave `err` untouched, as the same object is used for the failing
  // check below.
  EXPECT_TRUE(list.CheckType(ValueType::kList, &err));
  EXPECT_FALSE(err.has_error());

  EXPECT_FALSE(list.CheckType(ValueType::kString, &err));
  EXPECT_EQ("This is not a string.", err.message());
  EXPECT_EQ(R"(Instead I see a list = ["a"])", err.help_text());
  EXPECT_EQ(1, err.location().line_number());
  EXPECT_EQ(6, err.location().column_number());

  Err int_err;
  EXPECT_FALSE(Int(5).CheckType(ValueType::kString, &int_err));
  EXPECT_EQ("Instead I see a integer = 5", int_err.help_text());
  EXPECT_TRUE(int_err.location().IsNull());
}

// None equals nothing, so two lists that each hold a none differ too. The string with an embedded
// zero byte is built with its length of 3 and must differ from "a", which a comparison stopping at
// the zero would miss.
TEST(ValueTest, Equality) {
  struct Case {
    Value left;
    Value right;
    bool equal;
  } cases[] = {
      {Value(), Value(), false},
      {Value(nullptr, true), Value(nullptr, true), true},
      {Value(nullptr, true), Value(nullptr, false), false},
      {Int(1), Int(1), true},
      {Int(1), Str("1"), false},
      {Str("ab"), Str("ab"), true},
      {Str("ab"), Str("abc"), false},
      {Value(nullptr, std::string("a\0b", 3)), Str("a"), false},
      {List({}), List({}), true},
      {List({Int(1), Str("x")}), List({Int(1), Str("x")}), true},
      {List({Int(1)}), List({Int(1), Int(1)}), false},
      {List({List({Int(1)})}), List({List({Int(2)})}), false},
      {List({Value()}), List({Value()}), false},
      {ScopeAB(1, "x"), ScopeAB(1, "x"), true},
      {ScopeAB(1, "x"), ScopeAB(1, "y"), false},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    // The row index is the failure message, and both operators are checked because they must stay
    // opposites.
    EXPECT_EQ(c.equal, c.left == c.right) << i;
    EXPECT_EQ(!c.equal, c.left != c.right) << i;
  }
}

TEST(ValueTest, ScopeText) {
  // Strings inside a scope are quoted even though quoting is off for the outer call.
  EXPECT_EQ("{\n  a = 1\n  b = \"x\"\n}", ScopeAB(1, "x").ToText(false));

  auto empty = std::make_unique<Scope>(static_cast<const Settings*>(nullptr));
  EXPECT_EQ("{ }", Value(nullptr, std::move(empty)).ToText(true));

  // Nested scopes are inserted as they are; names sort byte-wise, a prefix
  // first.
  auto outer = std::make_unique<Scope>(static_cast<const Settings*>(nullptr));
  // Added in the reverse of the expected order: B (0x42) comes before a (0x61), and a before ab.
  outer->SetValue("ab", ScopeAB(2, "y"), nullptr);
  outer->SetValue("a", List({Str("q")}), nullptr);
  outer->SetValue("B", Value(nullptr, false), nullptr);
  EXPECT_EQ(
      "{\n  B = false\n  a = [\"q\"]\n  ab = {\n  a = 2\n  b = \"y\"\n}\n}",
      Value(nullptr, std::move(outer)).ToText(true));
}

TEST(ValueTest, ScopeWithContainingScope) {
  Scope parent(static_cast<const Settings*>(nullptr));
  parent.SetValue("p", Int(1), nullptr);
  auto child = std::make_unique<Scope>(&parent);
  child->SetValue("c", Int(2), nullptr);
  // Taken before the move, so that the scope can still be changed once the value owns it.
  Scope* child_ptr = child.get();
  Value value(nullptr, std::move(child));

  // Only the own values are shown.
  EXPECT_EQ("{\n  c = 2\n}", value.ToText(true));
  // As the left operand it equals nothing, not even itself.
  EXPECT_FALSE(value == value);

  // As the right operand its chain is searched.
  auto left = std::make_unique<Scope>(static_cast<const Settings*>(nullptr));
  left->SetValue("p", Int(1), nullptr);
  Value left_value(nullptr, std::move(left));
  EXPECT_TRUE(left_value == value);
  // The name `c` exists only on the right. Changing it from 2 to 3 keeps the result true, so the
  // comparison looks up the left side's names and ignores extra ones on the right.
  child_ptr->SetValue("c", Int(3), nullptr);
  EXPECT_TRUE(left_value == value);

  // A copy is a closure: flattened, with no containing scope.
  Value copy(value);
  ASSERT_NE(nullptr, copy.scope_value());
  EXPECT_EQ(nullptr, copy.scope_value()->containing());
  EXPECT_EQ("{\n  c = 3\n  p = 1\n}", copy.ToText(true));
}

TEST(ValueTest, CopiesAreIndependent) {
  Value source = List({ScopeAB(1, "x"), List({Str("s")})});
  Value copy(source);
  // One change goes into a nested scope and one into a nested list, so a shallow copy of either
  // would show up in the source's text.
  copy.list_value()[0].scope_value()->SetValue("a", Int(9), nullptr);
  copy.list_value()[1].list_value()[0].string_value() = "t";
  EXPECT_EQ(R"([{
  a = 1
  b = "x"
}, ["s"]])",
            source.ToText(true));
  EXPECT_EQ(R"([{
  a = 9
  b = "x"
}, ["t"]])",
            copy.ToText(true));

  Value assigned = Int(4);
  assigned = source;
  EXPECT_TRUE(assigned == source);
  assigned = Str("z");
  EXPECT_EQ(ValueType::kString, assigned.type());
  // The old list must be gone, not merely hidden behind the new type.
  EXPECT_TRUE(assigned.list_value().empty());

  // Assigning a part of a value to the value itself.
  Value nested = List({List({Int(7)})});
  // The right side lives inside the list being replaced, so freeing the old payload before taking
  // the new one would read a destroyed element. [[7]] becomes [7].
  nested = nested.list_value()[0];
  EXPECT_EQ("[7]", nested.ToText(true));

  Value moved(std::move(copy));
  EXPECT_EQ(2u, moved.list_value().size());
}

}  // namespace
