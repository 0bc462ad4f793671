/*
 * Checks the input conversions by their visible outcome: the fixture converts a text and flattens
 * the result, or the error with its source excerpt, into one string that tables of cases compare.
 * Other tests look past that string, at where errors are located, what a parsed scope can see, and
 * whether values survive the loss of their input text. A scheduler has to exist throughout because
 * parsed texts go into its input-file store.
 */
#include "functions/input_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "functions/install.h"
#include "lang/err.h"
#include "lang/evaluation_test_util.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/test_with_scope.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

// The expected field holds either the value's text or the complete error text, since Convert()
// returns both as a plain string.
struct ConversionCase {
  const char* input;
  const char* conversion;
  const char* expected;
};

// A run's scheduler (whose input-file store keeps the converted texts) and
// a build file's settings, with the built-in functions installed so that a
// "scope" text can call them.
class InputConversionTest : public EvaluationTest {
 protected:
  InputConversionTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    // This call is parsed but not evaluated; it supplies a location in //test/BUILD.qb that errors
    // and converted values can refer to.
    origin_ = ParseExpressionText("read_file(\"in.txt\", \"value\")");
  }

  // The text form of the converted value (strings quoted), or the error.
  std::string Convert(std::string_view input, std::string_view conversion) {
    Value conversion_value(origin_, std::string(conversion));
    Err err;
    Value result = ConvertInputToValue(setup_.settings(), input, origin_,
                                       conversion_value, conversion, &err);
    if (err.has_error()) {
      // Kept for tests that need the location as well as the text; a later success does not reset
      // it.
      last_err_ = err;
      return Describe(err);
    }
    // Quoting keeps the string "42" apart from the integer 42. An empty Value prints as <void>.
    return result.ToText(true);
  }

  void ExpectConversions(const std::vector<ConversionCase>& cases) {
    for (const ConversionCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\" as \""
                                      << c.conversion << "\"");
      EXPECT_EQ(c.expected, Convert(c.input, c.conversion));
    }
  }

  // Members are constructed in this order, so the loop exists before the scheduler and outlives
  // it.
  MainTaskLoop loop_;
  Scheduler scheduler_;
  TestWithScope setup_;
  const ParseNode* origin_ = nullptr;
  Err last_err_;
};

}  // namespace

TEST_F(InputConversionTest, StringsAndLines) {
  // With "trim " nothing is left after the prefix, so the empty conversion applies and the result
  // is none.
  ExpectConversions({
      {"a\nb\n", "", "<void>"},
      {"a\nb\n", "string", "\"a\nb\n\""},
      {"  a\nb\n", "trim string", "\"a\nb\""},
      {"a\n", "trim ", "<void>"},
      {" \t\"x\" \n", "trim trim value", "\"x\""},
      {"a\nb\n", "list lines", "[\"a\", \"b\"]"},
      {"a\n\nb\n", "list lines", "[\"a\", \"\", \"b\"]"},
      {"\n", "list lines", "[\"\"]"},
      {"", "list lines", "[]"},
      {"  \t \nx\r\n", "list lines", "[\"\", \"x\"]"},
      {"last", "list lines", "[\"last\"]"},
      // Only the very last empty piece is dropped.
      {"\n\na\n\n", "list lines", "[\"\", \"\", \"a\", \"\"]"},
      {"\n\na\n\n", "trim list lines", "[\"a\"]"},
  });
}

TEST_F(InputConversionTest, UnknownConversions) {
  const std::string kError =
      "Not a valid input_conversion.\n"
      "read_file(\"in.txt\", \"value\")\n"
      "^--------------------------\n"
      "Run qb help input_conversion to see your options.\n";
  // Names must match exactly. "trim lines" fails on the remaining "lines", and "trim  string" with
  // two spaces fails on " string"; the excerpt still shows the origin of the full argument.
  for (const char* conversion :
       {"trim", "Value", "lines", "trim lines", "string ", "trim  string"}) {
    SCOPED_TRACE(conversion);
    EXPECT_EQ(kError, Convert("x", conversion));
  }
}

TEST_F(InputConversionTest, LiteralValues) {
  // The -2 passes because its sign belongs to the integer token, whereas the + in 1 + 2 is a token
  // of its own. The comment # note is a token as well and is refused. "$name" is a string token,
  // so it gets past that check and fails in evaluation.
  ExpectConversions({
      {"[1, -2, \"s\", true, [false]]", "value",
       "[1, -2, \"s\", true, [false]]"},
      {"\n  42\n", "value", "42"},
      {"", "value", "<void>"},
      {"  \n \n", "value", "<void>"},
      {"1 2", "value", "Trailing garbage\n1 2\n  ^\n"},
      {"[1] true", "value", "Trailing garbage\n[1] true\n    ^---\n"},
      {"[1, foo]", "value",
       "Invalid token in literal value\n[1, foo]\n"
       "    ^--\n"},
      {"1 + 2", "value", "Invalid token in literal value\n1 + 2\n  ^\n"},
      {"# note\n1", "value",
       "Invalid token in literal value\n# note\n^-----\n"},
      {"{ }", "value", "Invalid token in literal value\n{ }\n^\n"},
      // Tokenizer and expansion errors are those of any build file.
      {"[1,\t2]", "value",
       "Invalid token.\n[1,\t2]\n   ^\nYou got a tab character in here. "
       "Tabs are evil. Convert to spaces.\n"},
      {"\"$name\"", "value",
       "Undefined identifier in string expansion.\n\"$name\"\n  ^---\n"
       "\"name\" is not currently in scope.\n"},
  });
}

TEST_F(InputConversionTest, ErrorsInParsedTextNameTheirOrigin) {
  // The word nope starts at column 5, which gives the final :1:5 below; the text before that is
  // the friendly name with the origin's location.
  Convert("[1, nope]", "value");
  ASSERT_TRUE(last_err_.has_error());
  const InputFile* file = last_err_.location().file();
  ASSERT_NE(nullptr, file);
  EXPECT_EQ("[1, nope]", file->contents());
  EXPECT_EQ("dynamically parsed input that //test/BUILD.qb:1:1 loaded :1:5",
            last_err_.location().ToDisplayString(true));

  // Without an origin the text is only "dynamic input".
  Err err;
  // The text stops after the equals sign in column 3, and that sign is where the error is placed.
  EXPECT_EQ(ValueType::kNone,
            ParseValueOrScope(setup_.settings(), "x =",
                              InputConversionMode::PARSE_SCOPE, nullptr, &err)
                .type());
  ASSERT_TRUE(err.has_error());
  EXPECT_EQ("dynamic input:1:3", err.location().ToDisplayString(true));
}

TEST_F(InputConversionTest, Scopes) {
  ExpectConversions({
      {"a = 1\nb = a + 1\n", "scope", "{\n  a = 1\n  b = 2\n}"},
      {"", "scope", "{ }"},
      {"list = [\"x\"]\nif (true) {\n  list += [\"y\"]\n}\n", "scope",
       "{\n  list = [\"x\", \"y\"]\n}"},
      {"b = string_join(\"-\", [\"p\", \"q\"])", "scope",
       "{\n  b = \"p-q\"\n}"},
  });

  // The text sees nothing of the calling file, and a target needs a build
  // file's directory and item list.
  setup_.scope()->SetValue("outer", Value(nullptr, int64_t{1}), nullptr);
  // The variable outer lives in the build file's scope, but the conversion is given just the
  // settings, so the name cannot be found.
  ExpectConversions({
      {"a = outer", "scope", "Undefined identifier\na = outer\n    ^----\n"},
      {"group(\"g\") {\n}", "scope",
       "Can't define a target in this context.\ngroup(\"g\") {\n"
       "^-----------\n"},
  });
}

TEST_F(InputConversionTest, Json) {
  // JSON errors are raised on the origin, so this excerpt follows each of them. A syntax error
  // carries the reader's own line and column inside its message.
  const std::string kAt =
      "\nread_file(\"in.txt\", \"value\")\n"
      "^--------------------------\n";
  ExpectConversions({
      {"{\"count\": 3, \"names\": [\"a\", true]}", "json",
       "{\n  count = 3\n  names = [\"a\", true]\n}"},
      {"[1, 2]", "json", "[1, 2]"},
      {" \"text\" ", "json", "\"text\""},
      {"{\"outer\": {\"inner\": -5}}", "json",
       "{\n  outer = {\n  inner = -5\n}\n}"},
      {"{}", "json", "{ }"},
      {"\n  [3]\n", "trim json", "[3]"},
  });

  struct {
    const char* input;
    std::string expected;
  } errors[] = {
      {"{\"a-b\": 1}", "Invalid identifier \"a-b\"." + kAt},
      {"{\"\": 1}", "Invalid identifier \"\"." + kAt},
      {"{\"1a\": 1}", "Invalid identifier \"1a\"." + kAt},
      // Decodes to a plain identifier, but no byte of the text spells it.
      {"{\"\\u0061\": 1}", "Invalid encoding \"a\"." + kAt},
      {"[1, null]", "Null values are not supported." + kAt},
      {"{\"ok\": 1, \"bad\": {\"deep\": null}}",
       "Null values are not supported." + kAt},
      {"{",
       "Input is not a valid JSON: Line: 1, column: 2, Dictionary keys "
       "must be quoted." +
           kAt},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.input);
    EXPECT_EQ(e.expected, Convert(e.input, "json"));
  }
}

// The names of a JSON scope and the values of a parsed scope point into
// text that the store keeps, so they stay usable after the call.
TEST_F(InputConversionTest, ConvertedScopesOutliveTheirInputText) {
  Value conversion(origin_, "json");
  Err err;
  Value json;
  {
    std::string text = "{\"alpha\": [1], \"beta\": \"b\"}";
    json = ConvertInputToValue(setup_.settings(), text, origin_, conversion,
                               "json", &err);
    // Overwriting the text before it is freed makes a view into it show x's, not old bytes that
    // happen to be intact.
    text.assign(text.size(), 'x');
  }
  ASSERT_FALSE(err.has_error()) << err.message();
  ASSERT_EQ(ValueType::kScope, json.type());
  // The lookup goes by name, so it would miss if the stored name pointed into the overwritten
  // text.
  const Value* alpha = json.scope_value()->LookupValue("alpha", false);
  ASSERT_NE(nullptr, alpha);
  EXPECT_EQ("[1]", alpha->ToText(true));
  // JSON values carry the caller's origin at each level of nesting, unlike the evaluated v further
  // down.
  EXPECT_EQ(origin_, alpha->origin());
  EXPECT_EQ(origin_, json.origin());

  Value scope =
      ParseValueOrScope(setup_.settings(), "v = [\"w\"]",
                        InputConversionMode::PARSE_SCOPE, origin_, &err);
  ASSERT_FALSE(err.has_error()) << err.message();
  EXPECT_EQ(origin_, scope.origin());
  const Value* v = scope.scope_value()->LookupValue("v", false);
  ASSERT_NE(nullptr, v);
  // Made by evaluation: its origin lies in the converted text.
  ASSERT_NE(nullptr, v->origin());
  EXPECT_EQ("v = [\"w\"]", v->origin()->Range().begin().file()->contents());
}
