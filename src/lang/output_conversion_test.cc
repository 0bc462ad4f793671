/*
 * Checks the text each conversion produces, the errors for unusable conversions or data, and that
 * the JSON output can be parsed again. The cases are tables run through Convert(), which collects
 * the output in a string, and most data comes from small builders that make values without an
 * origin node. Only the error cases attach an origin, because the place an error points at is part
 * of what they check.
 */
#include "lang/output_conversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "base/json/json_parser.h"
#include "base/values.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/value.h"

namespace {

// The null is typed so that it selects the Scope constructor taking settings. A bare nullptr would
// fit the one taking a containing scope just as well.
const Settings* const kNoSettings = nullptr;

Value Str(const char* s) { return Value(nullptr, s); }
Value Int(int64_t i) { return Value(nullptr, i); }

Value List(std::initializer_list<Value> items) {
  Value list(nullptr, ValueType::kList);
  for (const Value& item : items) list.list_value().push_back(item);
  return list;
}

// A scope value holding `a` = 1 and `b` = [1, "s"], set in reverse order to
// show the output is sorted.
Value SampleScope() {
  auto scope = std::make_unique<Scope>(kNoSettings);
  scope->SetValue("b", List({Int(1), Str("s")}), nullptr);
  scope->SetValue("a", Int(1), nullptr);
  return Value(nullptr, std::move(scope));
}

// Returns whatever reached the stream, also after a failure, which lets the Errors test see that
// nothing was written.
std::string Convert(const Value& data, const Value& conversion, Err* err) {
  std::ostringstream out;
  WriteValueWithConversion(data, out, conversion, err);
  return out.str();
}

TEST(OutputConversionTest, Renderings) {
  const Value none;
  const Value list = List({Str("a"), Str("b")});
  const Value scope = SampleScope();
  // The expected text of a scope is taken from ToText(), so the cases using it check what the
  // conversion puts around that text and not its layout.
  const std::string scope_text = scope.ToText(false);
  struct Case {
    const Value* data;
    Value conversion;
    std::string expected;
  } cases[] = {
      {&list, none, "a\nb\n"},
      {&list, Str(""), "a\nb\n"},
      {&list, Str("list lines"), "a\nb\n"},
      {&list, Str("string"), "\"[\"a\", \"b\"]\""},
      {&list, Str("value"), "[\"a\", \"b\"]"},
      {&list, Str("json"), "[\n  \"a\",\n  \"b\"\n]"},
      {&scope, none, scope_text},
      {&scope, Str("value"), scope_text},
      {&scope, Str("string"), "\"" + scope_text + "\""},
      {&scope, Str("scope"), "  a = 1\n  b = [1, \"s\"]\n"},
      {&scope, Str("json"),
       "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    \"s\"\n  ]\n}"},
      {&none, none, "<void>"},
      {&none, Str("string"), ""},
      {&none, Str("value"), ""},
      {&none, Str("json"), "\"<void>\""},
  };
  for (const Case& c : cases) {
    // A new Err for each case keeps one failure from showing up in the cases after it.
    Err err;
    EXPECT_EQ(c.expected, Convert(*c.data, c.conversion, &err))
        << c.conversion.ToText(true) << " of " << c.data->ToText(true);
    EXPECT_FALSE(err.has_error());
  }

  // Strings get quotes from "value" and "json" but not from "string", and for integers it is
  // "string" and "json" that add them. The case with an inner quote shows that "value" does not
  // escape.
  struct ScalarCase {
    Value data;
    const char* conversion;
    const char* expected;
  } scalars[] = {
      {Str("hello"), "", "hello"},
      {Str("hello"), "string", "hello"},
      {Str("hello"), "value", "\"hello\""},
      {Str("hello"), "json", "\"hello\""},
      {Str("a\"b$c"), "value", "\"a\"b$c\""},
      {Int(5), "", "5"},
      {Int(5), "value", "5"},
      {Int(5), "string", "\"5\""},
      {Int(5), "json", "\"5\""},
      {Value(nullptr, true), "json", "\"true\""},
  };
  for (const ScalarCase& c : scalars) {
    Err err;
    EXPECT_EQ(c.expected, Convert(c.data, Str(c.conversion), &err))
        << c.conversion << " of " << c.data.ToText(true);
    EXPECT_FALSE(err.has_error());
  }
}

TEST(OutputConversionTest, EmptyCollectionsAsJson) {
  Err err;
  // The line break after the opening bracket and the one before the closing bracket are both
  // written without entries, which leaves an empty line between them.
  EXPECT_EQ("[\n\n]", Convert(List({}), Str("json"), &err));
  EXPECT_EQ("{\n\n}",
            Convert(Value(nullptr, std::make_unique<Scope>(kNoSettings)),
                    Str("json"), &err));
  EXPECT_FALSE(err.has_error());
}

TEST(OutputConversionTest, Errors) {
  InputFile file("//BUILD.qb");
  Token token(Location(&file, 3, 7, 20), TokenType::STRING, "\"x\"");
  LiteralNode origin(token);
  // The value keeps a pointer to `origin`, so `origin` has to outlive the cases built with it.
  auto conversion = [&origin](Value v) {
    v.set_origin(&origin);
    return v;
  };
  struct Case {
    Value data;
    Value conversion;
    const char* message;
    const char* help;
  } cases[] = {
      {Str("a"), conversion(Str("list lines")), "Not a valid list.", ""},
      {Int(1), conversion(Str("list lines")), "Not a valid list.", ""},
      {List({}), conversion(Str("scope")), "Not a valid scope.", ""},
      {Str("a"), conversion(Str("scope")), "Not a valid scope.", ""},
      {List({}), conversion(Str("lines")), "Not a valid output_conversion.",
       "Run qb help output_conversion to see your options."},
      {Str("a"), conversion(Int(1)), "This is not a string.",
       "Instead I see a integer = 1"},
  };
  for (const Case& c : cases) {
    Err err;
    EXPECT_EQ("", Convert(c.data, c.conversion, &err)) << c.message;
    // Stops the test here on failure, as the checks below read a message and a location that only
    // a set error has.
    ASSERT_TRUE(err.has_error()) << c.message;
    EXPECT_EQ(c.message, err.message());
    EXPECT_EQ(c.help, err.help_text());
    EXPECT_EQ(3, err.location().line_number()) << c.message;
    EXPECT_EQ(7, err.location().column_number()) << c.message;
  }
}

// Strings with characters JSON must escape still give text that a JSON
// parser reads back to the same strings.
TEST(OutputConversionTest, JsonEscapesStrings) {
  // Mixes characters that need escaping with a dollar sign and a two-byte UTF-8 letter, which do
  // not. The blank after \x01 also ends that escape, which would otherwise take in any hex digits
  // that follow. There is no zero byte, so c_str() passes on the whole string.
  const std::string tricky = "q\"b\\s$n\nt\tc\x01 <u\xc3\xa9>";
  auto inner = std::make_unique<Scope>(kNoSettings);
  inner->SetValue("deep", Str(tricky.c_str()), nullptr);
  auto scope = std::make_unique<Scope>(kNoSettings);
  scope->SetValue("str", Str(tricky.c_str()), nullptr);
  scope->SetValue("list", List({Str(tricky.c_str()), Int(-3)}), nullptr);
  scope->SetValue("inner", Value(nullptr, std::move(inner)), nullptr);
  Value data(nullptr, std::move(scope));

  Err err;
  std::string json = Convert(data, Str("json"), &err);
  ASSERT_FALSE(err.has_error());
  std::string message;
  std::unique_ptr<GenericValue> root =
      JsonReader::Read(json, nullptr, &message);
  ASSERT_TRUE(root) << message << "\n" << json;
  const GenericValue* found = nullptr;
  ASSERT_TRUE(root->FindByPath("str", &found));
  EXPECT_EQ(tricky, found->GetString());
  ASSERT_TRUE(root->FindByPath("inner.deep", &found));
  EXPECT_EQ(tricky, found->GetString());
  ASSERT_TRUE(root->FindByPath("list", &found));
  // The size is asserted first because the next lines index into the list.
  ASSERT_EQ(2u, found->GetList().size());
  EXPECT_EQ(tricky, found->GetList()[0].GetString());
  // Reads back as a number, since integers inside a container are written without quotes.
  EXPECT_EQ(-3, found->GetList()[1].GetInt());

  // A top-level string reads back too.
  std::string top = Convert(Str(tricky.c_str()), Str("json"), &err);
  EXPECT_EQ("\"q\\\"b\\\\s$n\\nt\\tc\\u0001 <u\xc3\xa9>\"", top);
  root = JsonReader::Read(top);
  ASSERT_TRUE(root) << top;
  EXPECT_EQ(tricky, root->GetString());
}

}  // namespace
