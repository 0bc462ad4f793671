/*
 * Runs string literals through the evaluator and compares either the expanded text or the complete
 * printed error, marker line included. The fixture first defines a few variables, and Expand
 * accepts both bare literals and statements, so tables can mix them. Later tests look past the
 * text, at usage marks, the guard on reads, what outlives an expansion, the keeper for text with
 * calls, and the origin of the result. The keeper is global to the process, so the test that
 * installs one also puts the former one back.
 */
#include "lang/string_expansion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/evaluation_test_util.h"
#include "lang/input_file.h"
#include "lang/parser.h"
#include "lang/scope.h"
#include "lang/tokenizer.h"

namespace {

struct Case {
  const char* source;    // A string literal, or a statement holding one.
  const char* expected;  // The expanded text, or the error as described.
};

class StringExpansionTest : public EvaluationTest {
 protected:
  void SetUp() override {
    // Run returns the error text, empty on success. The values matter to later cases: `l` has a
    // single element, so only subscript 0 is valid, and `i` is -3 so that i+3 reaches it.
    ASSERT_EQ("", Run("name = \"x\"\n"
                      "l = [\"a\"]\n"
                      "s = { b = \"B\" }\n"
                      "i = -3\n"
                      "t = true\n"));
  }

  // Expands the literal that `source` assigns to r, or the literal `source`.
  std::string Expand(const char* source) {
    // A leading quote marks a bare literal; anything else is run as a statement that must assign
    // r.
    if (source[0] == '"') return Eval(source, false);
    std::string result = Run(source);
    // An error takes the place of the value, so one expected string serves for both outcomes.
    return result.empty() ? ValueOf("r") : result;
  }
};

TEST_F(StringExpansionTest, Expansions) {
  // A string variable is inserted without quotes, but strings inside a list or scope keep theirs,
  // as in ["a"]. An unknown escape such as \q keeps its backslash.
  static const Case kCases[] = {
      {R"("plain")", "plain"},     {R"("")", ""},
      {R"("a\$b")", "a$b"},        {R"("a\\b")", "a\\b"},
      {R"("a\qb")", "a\\qb"},      {R"("a\"b")", "a\"b"},
      {R"("\\$name")", "\\x"},     {R"("$name.cc")", "x.cc"},
      {R"("${name}y")", "xy"},     {R"("$name$name")", "xx"},
      {R"("$name-$name")", "x-x"}, {R"("${ name }")", "x"},
      {R"("${s.b}")", "B"},        {R"("${l[0]}")", "a"},
      {R"("$l")", "[\"a\"]"},      {R"("$i")", "-3"},
      {R"("$t")", "true"},         {R"("$s")", "{\n  b = \"B\"\n}"},
      {R"("$0x41$0x62")", "Ab"},   {R"("$0xfF")", "\xff"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.expected, Expand(c.source)) << c.source;
}

TEST_F(StringExpansionTest, Errors) {
  // The marker has "^" under the first character of the range and "-" under the rest. The text r =
  // " fills five columns, so content position 0 has five spaces before its caret, and the "$" of
  // "a$" has six. Hex errors mark just the "$" and the character after it.
  static const Case kCases[] = {
      {R"(r = "a$")",
       "$ at end of string.\n"
       "r = \"a$\"\n"
       "      ^\n"
       "I was expecting an identifier, 0xFF, or {...} after the $.\n"},
      {R"(r = "$9")",
       "$ not followed by an identifier char.\n"
       "r = \"$9\"\n"
       "     ^-\n"
       "It you want a literal $ use \"\\$\".\n"},
      {R"(r = "a $-")",
       "$ not followed by an identifier char.\n"
       "r = \"a $-\"\n"
       "       ^-\n"
       "It you want a literal $ use \"\\$\".\n"},
      {R"(r = "${name")",
       "Unterminated ${...\n"
       "r = \"${name\"\n"
       "     ^-----\n"},
      {R"(r = "$0x4")",
       "Invalid hex character. Hex values must look like 0xFF.\n"
       "r = \"$0x4\"\n"
       "     ^-\n"},
      {R"(r = "$0X41")",
       "Invalid hex character. Hex values must look like 0xFF.\n"
       "r = \"$0X41\"\n"
       "     ^-\n"},
      {R"(r = "$0x4g")",
       "Invalid hex character. Hex values must look like 0xFF.\n"
       "r = \"$0x4g\"\n"
       "     ^-\n"},
      {R"(r = "$0")",
       "Invalid hex character. Hex values must look like 0xFF.\n"
       "r = \"$0\"\n"
       "     ^-\n"},
      {R"(r = "ab$undefined_name!")",
       "Undefined identifier in string expansion.\n"
       "r = \"ab$undefined_name!\"\n"
       "        ^-------------\n"
       "\"undefined_name\" is not currently in scope.\n"},
      // The caret stands where the empty name would be.
      {R"(r = "${}")",
       "Undefined identifier in string expansion.\n"
       "r = \"${}\"\n"
       "       ^\n"
       "\"\" is not currently in scope.\n"},
      {R"(r = "${-}")",
       "Undefined identifier in string expansion.\n"
       "r = \"${-}\"\n"
       "       ^\n"
       "\"-\" is not currently in scope.\n"},
      // The expression form reports the evaluation's own error over the
      // text between the braces.
      {R"(r = "${undefined_name}")",
       "Undefined identifier\n"
       "r = \"${undefined_name}\"\n"
       "       ^-------------\n"},
      {R"(r = "${s.c}")",
       "No value named \"c\" in scope \"s\"\n"
       "r = \"${s.c}\"\n"
       "       ^--\n"},
      {R"(r = "${l[1]}")",
       "Array subscript out of range.\n"
       "r = \"${l[1]}\"\n"
       "       ^---\n"
       "You gave me 1 but I was expecting something from 0 to 0, "
       "inclusive.\n"},
      {R"(r = "${1+2}")",
       "Invalid string interpolation.\n"
       "r = \"${1+2}\"\n"
       "       ^--\n"
       "The thing inside the ${} must be an identifier ${foo},\n"
       "a scope access ${foo.bar}, or a list access ${foo[0]}.\n"},
      {R"(r = "${seven()}")",
       "Invalid string interpolation.\n"
       "r = \"${seven()}\"\n"
       "       ^------\n"
       "The thing inside the ${} must be an identifier ${foo},\n"
       "a scope access ${foo.bar}, or a list access ${foo[0]}.\n"},
      {R"(r = "${#x}")",
       "Invalid string interpolation.\n"
       "r = \"${#x}\"\n"
       "       ^-\n"
       "The thing inside the ${} must be an identifier ${foo},\n"
       "a scope access ${foo.bar}, or a list access ${foo[0]}.\n"},
      // Only the first error is reported.
      {R"(r = "$a $b")",
       "Undefined identifier in string expansion.\n"
       "r = \"$a $b\"\n"
       "      ^\n"
       "\"a\" is not currently in scope.\n"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.expected, Expand(c.source)) << c.source;
}

TEST_F(StringExpansionTest, InnerSyntaxErrorsKeepTheirMessage) {
  // Whatever the tokenizer or parser says of the braces' contents is placed
  // over those contents.
  struct SyntaxCase {
    const char* inner;
    // Seven spaces lead up to the contents: five for r = " and two for ${. The marks then cover as
    // many characters as `inner` has.
    const char* marker;
  };
  static const SyntaxCase kCases[] = {
      {"a b", "       ^--\n"},
      {"a.", "       ^-\n"},
      {"a\t", "       ^-\n"},
  };
  for (const SyntaxCase& c : kCases) {
    // The contents are first tokenized and parsed on their own to learn the message. The test
    // therefore fixes where the error is placed and leaves its wording to the tokenizer and
    // parser.
    InputFile input("");
    input.SetContents(c.inner);
    Err inner_err;
    std::vector<Token> tokens = Tokenizer::ReadTokens(&input, &inner_err);
    if (!inner_err.has_error())
      Parser::ParseSingleExpression(tokens, &inner_err);
    // If the contents were valid, there would be no message to compare with.
    ASSERT_TRUE(inner_err.has_error()) << c.inner;

    std::string source = std::string("r = \"${") + c.inner + "}\"";
    std::string expected =
        inner_err.message() + "\n" + source + "\n" + c.marker;
    // Help text adds a line of its own only when there is some.
    if (!inner_err.help_text().empty())
      expected += inner_err.help_text() + "\n";
    EXPECT_EQ(expected, Run(source)) << c.inner;
  }
}

TEST_F(StringExpansionTest, ErrorColumnsOnLaterLines) {
  std::string result = Run("a = 1\n  r = [ \"ok\", \"z$\" ]\n");
  EXPECT_EQ(
      "$ at end of string.\n"
      "  r = [ \"ok\", \"z$\" ]\n"
      "                ^\n"
      "I was expecting an identifier, 0xFF, or {...} after the $.\n",
      result);
}

TEST_F(StringExpansionTest, ReadsMarkValuesUsed) {
  // The statements run in a child scope, so FindOwnValue sees just what they assigned there.
  Scope inner(scope());
  ASSERT_EQ("", Run("p = 1\nq = 2", &inner));
  // `p` is read through the bare form and `q` through braces, which take different routes to the
  // value; both must mark it. `r` is assigned but not read, so it shows the mark is not set by
  // assignment.
  ASSERT_EQ("", Run("r = \"$p ${q}\"", &inner));
  EXPECT_TRUE(inner.FindOwnValue("p")->used);
  EXPECT_TRUE(inner.FindOwnValue("q")->used);
  EXPECT_FALSE(inner.FindOwnValue("r")->used);
}

TEST_F(StringExpansionTest, OnlyTheExpressionFormHasTheDeclareArgsGuard) {
  // The guard acts when an identifier is evaluated. $name looks the value up directly and leaves
  // the count at 0, while ${name} is evaluated and raises it to 1.
  functions().guarded_name = "name";
  EXPECT_EQ("x", Eval(R"("$name")", false));
  EXPECT_EQ(0, functions().guard_calls);
  EXPECT_EQ(
      "Guarded read.\n"
      "r = \"${name}\"\n"
      "       ^---\n",
      Run(R"(r = "${name}")"));
  EXPECT_EQ(1, functions().guard_calls);
}

TEST_F(StringExpansionTest, NothingAssignedInsideTheBracesOutlivesThem) {
  // The expression's text dies with the expansion, so a name or value it
  // stored in the caller's scope would point into freed memory.
  static const char* const kSources[] = {
      R"(r = "${l[Q=0]}")",     R"(r = "${l[Q=0]}${l[Q=0]}")",
      R"(r = "${l[i+=3]}")",    R"(r = "${l[s.b=1]}")",
      R"(r = "${l[l[0]=1]}")", R"(r = "${s[Q=[]]}")",
  };
  for (const char* source : kSources) {
    // Each source must fail, and because the statement stops there, r stays undefined as well.
    EXPECT_NE("", Run(source)) << source;
    EXPECT_EQ(nullptr, scope()->FindOwnValue("Q")) << source;
    EXPECT_EQ(nullptr, scope()->FindOwnValue("r")) << source;
    // i+=3, l[0]=1 and s.b=1 aim at variables that already exist outside the braces, so these
    // checks show that none was changed in place.
    EXPECT_EQ("-3", ValueOf("i")) << source;
    EXPECT_EQ("[\"a\"]", ValueOf("l")) << source;
    EXPECT_EQ("{\n  b = \"B\"\n}", ValueOf("s")) << source;
  }
}

TEST_F(StringExpansionTest, SubscriptsMayComputeAndCall) {
  // The outermost node is still a list access, so these are accepted although ${seven()} alone is
  // refused. Each subscript comes to 0: -3 + 3 for the first, and seven() - 7 for the others.
  static const Case kCases[] = {
      {R"("${l[i+3]}")", "a"},
      {R"("${l[seven() - 7]}")", "a"},
      {R"("${l[(seven() - 7)]}")", "a"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.expected, Expand(c.source)) << c.source;
}

// Stores the text of expansions that call a function, as a run's file
// store would.
struct KeptTexts {
  static InputFile* Keep(std::vector<Token>** tokens,
                         std::unique_ptr<ParseNode>** root) {
    // Entries are held by pointer, so the addresses given out stay valid when the vector grows.
    auto& entry = entries().emplace_back(std::make_unique<Entry>());
    *tokens = &entry->tokens;
    *root = &entry->root;
    return &entry->file;
  }
  struct Entry {
    // Declared first and so destroyed last, after the tokens and the tree made from it.
    InputFile file{""};
    std::vector<Token> tokens;
    std::unique_ptr<ParseNode> root;
  };
  static std::vector<std::unique_ptr<Entry>>& entries() {
    // Static, because the keeper is a plain function pointer and cannot carry a store of its own.
    static std::vector<std::unique_ptr<Entry>> kept;
    return kept;
  }
};

TEST_F(StringExpansionTest, TextOfACallIsKeptWhenTheRunOffersAHome) {
  // The former keeper is saved here and put back by the last line of the test.
  ExpansionTextKeeper previous = SetExpansionTextKeeper(&KeptTexts::Keep);
  KeptTexts::entries().clear();
  // There is no "(" in this text, so the keeper is not asked and the store stays empty.
  EXPECT_EQ("a", Expand(R"("${l[0]}")"));
  EXPECT_TRUE(KeptTexts::entries().empty());
  EXPECT_EQ("a", Expand(R"("${l[seven() - 7]}")"));
  ASSERT_EQ(1u, KeptTexts::entries().size());
  const KeptTexts::Entry& kept = *KeptTexts::entries()[0];
  // Just the text between the braces is kept, without "${" and "}".
  EXPECT_EQ("l[seven() - 7]", kept.file.contents());
  ASSERT_TRUE(kept.root);
  // The call node the function saw is the kept one.
  ASSERT_TRUE(functions().last_function);
  // This location is read after the expansion has ended, which works because the file behind it is
  // in the store.
  EXPECT_EQ(&kept.file,
            functions().last_function->function().location().file());
  // The exchange returns what was installed, so this one call both checks that Keep was still in
  // place and restores the former keeper.
  EXPECT_EQ(&KeptTexts::Keep, SetExpansionTextKeeper(previous));
}

TEST_F(StringExpansionTest, ResultKeepsTheLiteralAsOrigin) {
  // The "$" matters: it sends the literal through the expansion loop and not the shortcut for
  // plain text.
  const ParseNode* node = ParseExpressionText(R"("a$name")");
  Err err;
  Value value = ExpandStringLiteral(scope(), node->AsLiteral(), &err);
  ASSERT_FALSE(err.has_error());
  EXPECT_EQ("ax", value.string_value());
  // The origin is the whole literal, not the place where `name` got its value.
  EXPECT_EQ(node, value.origin());
}

TEST_F(StringExpansionTest, AppendInterpolatedIdentifier) {
  // One token holds both names, so the positions alone choose between them: [0, 4) is "name" and
  // [5, 9) is "nope".
  std::vector<Token> tokens = Tokenize(R"("name nope")");
  // Starts non-empty to show that the call appends and does not overwrite.
  std::string out = "<";
  Err err;
  EXPECT_TRUE(
      AppendInterpolatedIdentifier(scope(), tokens[0], 0, 4, &out, &err));
  EXPECT_EQ("<x", out);
  EXPECT_FALSE(
      AppendInterpolatedIdentifier(scope(), tokens[0], 5, 9, &out, &err));
  EXPECT_EQ("Undefined identifier in string expansion.", err.message());
  // The token is at column 1; adding 1 for the quote and 5 for the position gives 7.
  EXPECT_EQ(7, err.location().column_number());
  // A failed lookup leaves the output as it was.
  EXPECT_EQ("<x", out);
}

}  // namespace
