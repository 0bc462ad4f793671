/*
 * Checks the parser from source text to finished tree or error. A small fixture tokenizes one
 * text, runs one of the two entry points and keeps the error for inspection, and a tree printer
 * turns results into short strings that tables of cases can compare. Syntax errors are compared by
 * message, help, position and marker line. The nesting tests share one table of generators that
 * build a construct to a chosen number of levels: they feed it far too many, search for the
 * deepest input still accepted, and repeat both on a thread with a limited stack.
 */
#include "lang/parser.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/values.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/tokenizer.h"

namespace {

// One source text, its tokens and the result of parsing them. The input file
// lives as long as the tree that points into it.
class Parsed {
 public:
  // The tokenizer and the parser write to the same error object, so a text that fails to tokenize
  // is reported here; otherwise its error would look like the parser's. EXPECT is used since
  // ASSERT returns from the enclosing function and so cannot stand in a constructor.
  explicit Parsed(const std::string& text) : file_("//test/BUILD.qb") {
    file_.SetContents(text);
    tokens_ = Tokenizer::ReadTokens(&file_, &err_);
    EXPECT_FALSE(err_.has_error()) << "tokenizing: " << err_.message();
  }

  // A fixture is good for one parse: both entry points report into `err_`, and a second call would
  // start with the error of the first.
  std::unique_ptr<BlockNode> File() {
    return Parser::ParseFile(tokens_, &err_);
  }
  std::unique_ptr<ParseNode> Expression() {
    return Parser::ParseSingleExpression(tokens_, &err_);
  }

  const Err& err() const { return err_; }

  // The text of the error's source line and the marker line under it.
  std::string SourceLine() const {
    std::istringstream in(file_.contents());
    std::string line;
    for (int i = 0; i < err_.location().line_number(); ++i)
      std::getline(in, line);
    return line;
  }
  // The result has a caret under the error's column and dashes under the rest of its range, and
  // ends in a newline: a five-column range at column 1 gives "^----\n".
  std::string MarkerLine() const {
    return MakeHighlightLine(err_.location(), err_.ranges(), SourceLine());
  }

 private:
  InputFile file_;
  std::vector<Token> tokens_;
  Err err_;
};

// A compact form of a tree that shows its grouping:
// "(op left right)", "(! x)", "(. a b)", "([] a i)", "[items]",
// "(call f [args] {block})", "{statements}" and "(if c {..} else)".
std::string Sexp(const ParseNode* node) {
  // A failed parse can be printed without a check by the caller, and so can a child that is not
  // set.
  if (!node) return "null";
  if (const IdentifierNode* identifier = node->AsIdentifier())
    return std::string(identifier->token().value());
  if (const LiteralNode* literal = node->AsLiteral())
    return std::string(literal->token().value());
  if (const BlockCommentNode* comment = node->AsBlockComment())
    return std::string(comment->comment().value());
  if (const BinaryNode* binary = node->AsBinary()) {
    // The operator is the token's own text, so "=", "+=" and "&&" all come through this one
    // branch. The operator stands first and both sides are wrapped, which makes the grouping
    // visible without knowing any precedence.
    return "(" + std::string(binary->op().value()) + " " +
           Sexp(binary->left()) + " " + Sexp(binary->right()) + ")";
  }
  if (const UnaryNode* unary = node->AsUnary())
    return "(! " + Sexp(unary->operand()) + ")";
  if (const AccessorNode* accessor = node->AsAccessor()) {
    // An accessor is either a member access or a subscript. The member decides which; without one
    // the node is printed as a subscript.
    if (accessor->member()) {
      return "(. " + std::string(accessor->base().value()) + " " +
             Sexp(accessor->member()) + ")";
    }
    return "([] " + std::string(accessor->base().value()) + " " +
           Sexp(accessor->subscript()) + ")";
  }
  if (const ListNode* list = node->AsList()) {
    // The size is above 1 as soon as something follows the opening bracket, so the space goes
    // between items and not before the first: "[1 2]", and "[]" for an empty list. Blocks below
    // use the same test.
    std::string out = "[";
    for (const auto& item : list->contents())
      out += (out.size() > 1 ? " " : "") + Sexp(item.get());
    return out + "]";
  }
  if (const BlockNode* block = node->AsBlock()) {
    std::string out = "{";
    for (const auto& statement : block->statements())
      out += (out.size() > 1 ? " " : "") + Sexp(statement.get());
    return out + "}";
  }
  // The argument list is printed even when empty, the block only when there is one. That keeps
  // "foo()", printed as "(call foo [])", apart from "foo() {}", printed as "(call foo [] {})".
  if (const FunctionNode* function = node->AsFunction()) {
    std::string out = "(call " + std::string(function->function().value()) +
                      " " + Sexp(function->args());
    if (function->block()) out += " " + Sexp(function->block());
    return out + ")";
  }
  // The else part is a block or, for "else if", another condition, so a chain prints as conditions
  // inside each other: "(if a {} (if b {} {}))".
  if (const ConditionNode* condition = node->AsCondition()) {
    std::string out = "(if " + Sexp(condition->condition()) + " " +
                      Sexp(condition->if_true());
    if (condition->if_false()) out += " " + Sexp(condition->if_false());
    return out + ")";
  }
  // A node of some other kind gives text that no expected tree contains, so the comparison fails
  // and shows where it sits.
  return "?";
}

// The longest path from the node down to a leaf, counting nodes.
int Height(const ParseNode* node) {
  // A missing child counts as nothing, so the branches below can visit optional children, such as
  // an absent else or the unused half of an accessor, without checking them.
  if (!node) return 0;
  int below = 0;
  auto visit = [&below](const ParseNode* child) {
    below = std::max(below, Height(child));
  };
  if (const BinaryNode* binary = node->AsBinary()) {
    visit(binary->left());
    visit(binary->right());
  } else if (const UnaryNode* unary = node->AsUnary()) {
    visit(unary->operand());
  } else if (const AccessorNode* accessor = node->AsAccessor()) {
    visit(accessor->subscript());
    visit(accessor->member());
  } else if (const ListNode* list = node->AsList()) {
    for (const auto& item : list->contents()) visit(item.get());
    // The closing node is a child like the items. The list of "foo()" is therefore 2 high although
    // it is empty, the call 3 and the file's block 4.
    visit(list->end());
  } else if (const BlockNode* block = node->AsBlock()) {
    for (const auto& statement : block->statements()) visit(statement.get());
    visit(block->end());
  } else if (const FunctionNode* function = node->AsFunction()) {
    visit(function->args());
    visit(function->block());
  } else if (const ConditionNode* condition = node->AsCondition()) {
    visit(condition->condition());
    visit(condition->if_true());
    visit(condition->if_false());
  }
  return below + 1;
}

// `count` must not be negative: in the product it is converted to an unsigned size and would ask
// for a huge reservation. Reserving up front matters for the long inputs, where 100000 copies of a
// 15-byte piece make 1.5 MB.
std::string Repeat(const std::string& text, int count) {
  std::string out;
  out.reserve(text.size() * count);
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The inputs are chosen so that a wrong precedence or associativity prints a different tree. From
// loosest to tightest they show assignment, "||", "&&", equality, comparison, "+" and "-", "!",
// then "." and "[]". "b - c - d" groups from the left as "(- (- b c) d)", while "a = b = c" groups
// from the right.
TEST(Parser, GroupsByPrecedenceAndAssociativity) {
  // Some rows are about more than precedence. Parentheses leave no node behind, so "(b).c" is
  // accepted as a plain member access. "-1" arrives as one literal, not as an operator and a
  // number. "a = 1 b = 2" shows that statements need neither a newline nor a separator between
  // them.
  struct Case {
    const char* input;
    const char* tree;
  } cases[] = {
      {"a = b == c && d", "{(= a (&& (== b c) d))}"},
      {"a = b || c && d", "{(= a (|| b (&& c d)))}"},
      {"a = b && c || d", "{(= a (|| (&& b c) d))}"},
      {"a = b - c - d", "{(= a (- (- b c) d))}"},
      {"a = b + c < d", "{(= a (< (+ b c) d))}"},
      {"a = b < c == d >= e", "{(= a (== (< b c) (>= d e)))}"},
      {"a = b != c <= d", "{(= a (!= b (<= c d)))}"},
      {"a = b > c", "{(= a (> b c))}"},
      {"a = b - (c - d)", "{(= a (- b (- c d)))}"},
      {"a = !b.c", "{(= a (! (. b c)))}"},
      {"a = !b == c", "{(= a (== (! b) c))}"},
      {"a = !b[0]", "{(= a (! ([] b 0)))}"},
      {"a = !!b", "{(= a (! (! b)))}"},
      {"a = b = c", "{(= a (= b c))}"},
      {"a += b - 1", "{(+= a (- b 1))}"},
      {"a -= [ 1 ]", "{(-= a [1])}"},
      {"a = -1", "{(= a -1)}"},
      {"a = true || false", "{(= a (|| true false))}"},
      {"a = \"s\" + b", "{(= a (+ \"s\" b))}"},
      {"a = 1 b = 2", "{(= a 1) (= b 2)}"},
      {"a = (b).c", "{(= a (. b c))}"},
      {"a.b = 1", "{(= (. a b) 1)}"},
      {"a[0] = 1", "{(= ([] a 0) 1)}"},
      {"a = b[c + 1]", "{(= a ([] b (+ c 1)))}"},
      {"", "{}"},
  };
  for (const Case& c : cases) {
    Parsed parsed(c.input);
    std::unique_ptr<BlockNode> root = parsed.File();
    // ASSERT leaves the whole test at the first input that fails to parse, while a wrong tree is
    // only noted and the remaining inputs still run.
    ASSERT_FALSE(parsed.err().has_error())
        << c.input << ": " << parsed.err().message();
    EXPECT_EQ(c.tree, Sexp(root.get())) << c.input;
  }
}

// A trailing comma in a list adds no item. A comment followed by a blank line becomes an item or
// statement of its own and needs no comma after it. Braces after "=" form a value, and those after
// a call or a condition belong to that node.
TEST(Parser, ListsCallsBlocksAndConditions) {
  struct Case {
    const char* input;
    const char* tree;
  } cases[] = {
      {"a = []", "{(= a [])}"},
      {"a = [ 1, 2 ]", "{(= a [1 2])}"},
      {"a = [ 1, 2, ]", "{(= a [1 2])}"},
      {"a = [\n  1,\n  [ b, c ],\n]\n", "{(= a [1 [b c]])}"},
      {"a = [ b.c, d[0] ]", "{(= a [(. b c) ([] d 0)])}"},
      {"foo()", "{(call foo [])}"},
      {"foo(a, \"b\", [ c ])", "{(call foo [a \"b\" [c]])}"},
      {"foo(a) {\n  b = 1\n  bar()\n}\n",
       "{(call foo [a] {(= b 1) (call bar [])})}"},
      {"foo() {}", "{(call foo [] {})}"},
      {"a = foo(b)", "{(= a (call foo [b]))}"},
      {"a = { b = 1 }", "{(= a {(= b 1)})}"},
      {"if (a) { b = 1 }", "{(if a {(= b 1)})}"},
      {"if (a) {} else { b = 1 }", "{(if a {} {(= b 1)})}"},
      {"if (a) {} else if (b) {} else {}", "{(if a {} (if b {} {}))}"},
      {"if (a == 1 && !b) { c = 2 }", "{(if (&& (== a 1) (! b)) {(= c 2)})}"},
      {"a = [\n  # Group one.\n\n  b,\n]\n", "{(= a [# Group one. b])}"},
      {"# Alone.\n\nfoo()\n", "{# Alone. (call foo [])}"},
  };
  for (const Case& c : cases) {
    Parsed parsed(c.input);
    std::unique_ptr<BlockNode> root = parsed.File();
    ASSERT_FALSE(parsed.err().has_error())
        << c.input << ": " << parsed.err().message();
    EXPECT_EQ(c.tree, Sexp(root.get())) << c.input;
  }
}

// The printed form of a tree leaves out result kinds and the tokens at both ends of lists and
// blocks, so these are checked on the nodes directly.
TEST(Parser, BlockKindsAndCallTokens) {
  Parsed parsed("foo() { a = { b = 1 } }\nbar(x)\nif (c) {} else {}\n");
  std::unique_ptr<BlockNode> root = parsed.File();
  ASSERT_TRUE(root);
  // No braces surround a whole file, so its block has an invalid begin token and no end node. Code
  // that walks trees must allow for the null end.
  EXPECT_EQ(BlockNode::ResultKind::InPlace, root->result_kind());
  EXPECT_EQ(TokenType::INVALID, root->begin_token().type());
  EXPECT_EQ(nullptr, root->end());
  ASSERT_EQ(3u, root->statements().size());

  // A call without arguments has its name at both ends of its list.
  const FunctionNode* foo = root->statements()[0]->AsFunction();
  // The lines after each of these casts dereference the result, so a node of the wrong kind has to
  // end the test here.
  ASSERT_TRUE(foo);
  EXPECT_EQ("foo", foo->args()->begin_token().value());
  // Column 1 is the name itself, not the parenthesis at column 4.
  EXPECT_EQ(1, foo->args()->begin_token().location().column_number());
  EXPECT_EQ("foo", foo->args()->end()->token().value());
  ASSERT_TRUE(foo->block());
  EXPECT_EQ(BlockNode::ResultKind::InPlace, foo->block()->result_kind());
  EXPECT_EQ("{", foo->block()->begin_token().value());
  EXPECT_EQ("}", foo->block()->end()->token().value());
  // The first statement in the block of `foo` is "a = { b = 1 }", and its right side is the inner
  // block. Standing where a value is expected makes it a ScopeValue, unlike the call's own block.
  const BlockNode* scope =
      foo->block()->statements()[0]->AsBinary()->right()->AsBlock();
  ASSERT_TRUE(scope);
  EXPECT_EQ(BlockNode::ResultKind::ScopeValue, scope->result_kind());

  // With an argument present the list runs from parenthesis to parenthesis, in contrast to `foo`
  // above.
  const FunctionNode* bar = root->statements()[1]->AsFunction();
  ASSERT_TRUE(bar);
  EXPECT_EQ("(", bar->args()->begin_token().value());
  EXPECT_EQ(")", bar->args()->end()->token().value());
  EXPECT_EQ(nullptr, bar->block());

  const ConditionNode* condition = root->statements()[2]->AsCondition();
  ASSERT_TRUE(condition);
  EXPECT_EQ("if", condition->if_token().value());
  EXPECT_EQ(BlockNode::ResultKind::InPlace,
            condition->if_true()->result_kind());
  EXPECT_EQ(BlockNode::ResultKind::InPlace,
            condition->if_false()->AsBlock()->result_kind());
}

// An error about a missing token stands at the token found in its place, or at the last token when
// the input has ended. "a = (b c)" fails at "c" in column 8, and "a = (b" at "b" in column 6 with
// the end-of-file help.
TEST(Parser, SyntaxErrors) {
  const char kEof[] = "I hit EOF instead.";
  // A stray expression is noticed only after it has been parsed, which moves the error on: "a = 1
  // 2 b" points at "b" in column 9, but "a = 1 2" has nothing further and points at the "2" in
  // column 7. The same rule puts the error of an unclosed block at the last token inside it.
  struct Case {
    const char* input;
    const char* message;
    const char* help;  // Null: not checked.
    int line;
    int column;
    const char* marker;
  } cases[] = {
      {"a = )", "Unexpected token ')'", "", 1, 5, "    ^\n"},
      {"a = b:c", "Unexpected token ':'", "", 1, 6, "     ^\n"},
      {"a = !", "Expected right-hand side for '!'.", "", 1, 5, "    ^\n"},
      {"a = (b", "Expected ')'", kEof, 1, 6, "     ^\n"},
      {"a = (b c)", "Expected ')'", "", 1, 8, "       ^\n"},
      {"a = b[0", "Expecting ']' after subscript.", kEof, 1, 7, "      ^\n"},
      {"a = b[0 c", "Expecting ']' after subscript.", "", 1, 9, "        ^\n"},
      {"if a) {}", "Expected '(' after 'if'.", "", 1, 4, "   ^\n"},
      {"if (a {}", "Expected ')' after condition of 'if'.", "", 1, 7,
       "      ^\n"},
      {"if (a) b = 1", "Expected '{' to start 'if' block.", "", 1, 8,
       "       ^\n"},
      {"if (a)", "Expected '{' to start 'if' block.", kEof, 1, 6, "     ^\n"},
      {"5 = x",
       "The left-hand side of an assignment must be an identifier, scope "
       "access, or array access.",
       "", 1, 1, "^\n"},
      {"a + b = c",
       "The left-hand side of an assignment must be an identifier, scope "
       "access, or array access.",
       "", 1, 1, "^----\n"},
      {"a =", "Expected right-hand side for assignment.", "", 1, 3, "  ^\n"},
      {"a = b +", "Expected right-hand side for '+'", "", 1, 7, "      ^\n"},
      {"a = b &&", "Expected right-hand side for '&&'", "", 1, 7, "      ^-\n"},
      {"a = foo().b", "May only use \".\" for identifiers.", nullptr, 1, 5,
       "    ^--\n"},
      {"a = b.42", "Expected identifier for right-hand-side of \".\"",
       "Good: a.cookies\nBad: a.42\nLooks good but still bad: a.cookies()", 1,
       6, "     ^\n"},
      {"a = b.c()", "Expected identifier for right-hand-side of \".\"", nullptr,
       1, 6, "     ^\n"},
      {"a = foo()[0]", "May only subscript identifiers.", nullptr, 1, 5,
       "    ^--\n"},
      {"a = b[0][1]", "May only subscript identifiers.", nullptr, 1, 5,
       "    ^--\n"},
      {"foo(a,)", "Trailing comma", "", 1, 7, "      ^\n"},
      {"a = [b c]", "Expected comma between items.", "", 1, 8, "       ^\n"},
      {"a = [b = 1]", "Expected comma between items.", "", 1, 8, "       ^\n"},
      {"foo(a, b", "Unexpected end of file in list.", "", 1, 8, "       ^\n"},
      {"foo(", "Unexpected end of file in list.", "", 1, 4, "   ^\n"},
      {"if (a = b) {}", "Assignment not allowed in 'if'.", "", 1, 5,
       "    ^----\n"},
      {"if (a) {} else b", "Expected '{' or 'if' after 'else'.", "", 1, 16,
       "               ^\n"},
      {"if (a) {} else", "Expected '{' or 'if' after 'else'.", "", 1, 11,
       "          ^---\n"},
      {"a + b", "Expecting assignment or function call.", "", 1, 5, "    ^\n"},
      {"a = 1 2", "Expecting assignment or function call.", "", 1, 7,
       "      ^\n"},
      {"a = 1 2 b", "Expecting assignment or function call.", "", 1, 9,
       "        ^\n"},
      {"foo() {\n  a = 1\n", "Expecting assignment or function call.", "", 2, 7,
       "      ^\n"},
      {"}", "Unexpected token '}'", "", 1, 1, "^\n"},
      {"a = 1\nb = [\n  1\n  2\n]\n", "Expected comma between items.", "", 4, 3,
       "  ^\n"},
      {"x = [\n  foo(a,\n  ),\n]\n", "Trailing comma", "", 3, 3, "  ^\n"},
  };
  for (const Case& c : cases) {
    Parsed parsed(c.input);
    EXPECT_EQ(nullptr, parsed.File()) << c.input;
    const Err& err = parsed.err();
    // Position and marker mean something only when an error is set, so the case cannot go on
    // without one.
    ASSERT_TRUE(err.has_error()) << c.input;
    EXPECT_EQ(c.message, err.message()) << c.input;
    // An empty string is still compared and demands that there is no help text; only null skips
    // the check.
    if (c.help) {
      EXPECT_EQ(c.help, err.help_text()) << c.input;
    }
    EXPECT_EQ(c.line, err.location().line_number()) << c.input;
    EXPECT_EQ(c.column, err.location().column_number()) << c.input;
    // The marker also covers the width of the error's range, which line and column alone would not
    // reveal.
    EXPECT_EQ(c.marker, parsed.MarkerLine()) << c.input;
  }
}

// These texts are too long for the table above, where their rows hold null. The trees are ignored,
// since parsing is needed only to fill in the error.
TEST(Parser, DotAndSubscriptHelpTexts) {
  Parsed dot("a = foo().b");
  dot.File();
  EXPECT_EQ(
      "The thing on the left hand side of the dot must be an identifier\n"
      "and not an expression. If you need this, you'll have to assign the\n"
      "value to a temporary first. Sorry.",
      dot.err().help_text());
  Parsed subscript("a = foo()[0]");
  subscript.File();
  EXPECT_EQ(
      "The thing on the left hand side of the [] must be an identifier\n"
      "and not an expression. If you need this, you'll have to assign the\n"
      "value to a temporary before subscripting. Sorry.",
      subscript.err().help_text());
}

// Line comments directly above a statement and a comment after it add no statements to the block.
TEST(Parser, OnlyCommentsGiveAnEmptyFile) {
  Parsed parsed("# One.\n# Two.\nx = 1  # Three.\n");
  std::unique_ptr<BlockNode> root = parsed.File();
  ASSERT_TRUE(root);
  EXPECT_EQ("{(= x 1)}", Sexp(root.get()));

  // A file without statements still yields a block, because null is reserved for failure.
  Parsed comments_only("# Just this.\n");
  root = comments_only.File();
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->statements().empty());
}

// One expression must use up all tokens. Whatever is left over is an error at the first leftover
// token, so "1 2" fails in column 3.
TEST(Parser, SingleExpression) {
  struct Case {
    const char* input;
    const char* tree;  // Null: fails.
    const char* message;
    int column;
  } cases[] = {
      {"a.b", "(. a b)", "", 0},
      {"[ 1, \"x\" ]", "[1 \"x\"]", "", 0},
      {"a + b == c", "(== (+ a b) c)", "", 0},
      {"x[2]", "([] x 2)", "", 0},
      {"1 2", nullptr, "Trailing garbage", 3},
      {"a )", nullptr, "Trailing garbage", 3},
      {"a +", nullptr, "Expected right-hand side for '+'", 3},
  };
  for (const Case& c : cases) {
    Parsed parsed(c.input);
    std::unique_ptr<ParseNode> expr = parsed.Expression();
    if (c.tree) {
      ASSERT_FALSE(parsed.err().has_error()) << c.input;
      EXPECT_EQ(c.tree, Sexp(expr.get())) << c.input;
    } else {
      EXPECT_EQ(nullptr, expr) << c.input;
      EXPECT_EQ(c.message, parsed.err().message()) << c.input;
      EXPECT_EQ(c.column, parsed.err().location().column_number()) << c.input;
    }
  }

  // Null here does not mean failure: a caller has to look at the error to tell an empty input from
  // a bad one.
  Parsed empty("");
  EXPECT_EQ(nullptr, empty.Expression());
  EXPECT_FALSE(empty.err().has_error());
}

// Hostile input nested far beyond any real build file, in every construct
// that nests. Each must fail cleanly at the token that goes too deep.
struct NestingCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and each text
  // depends on `levels` alone.
  std::string (*make)(int levels);
  // The text of the token the error points at: where the parser would have
  // gone one level too deep.
  const char* offending;
  // A chain read from left to right, which nests only in the tree: bounded
  // by the height of the tree, not by the depth of nesting.
  bool chain = false;
};

const char* LimitMessage(const NestingCase& c) {
  return c.chain ? "Chain too long." : "Nesting too deep.";
}

int Limit(const NestingCase& c) {
  return c.chain ? Parser::kMaxTreeHeight : Parser::kMaxNestingDepth;
}

// "assignment chains" is not marked as a chain: assignment groups from the right, so each "=" is
// parsed inside the one before it and counts as real nesting. Operator chains grow on their left
// side, and "else if" chains count as chains too, so both run into the height of the tree instead.
const NestingCase kNestingCases[] = {
    {"brackets", [](int n) { return "a = " + Repeat("[", n) + Repeat("]", n); },
     "["},
    {"parentheses",
     [](int n) { return "a = " + Repeat("(", n) + "b" + Repeat(")", n); }, "("},
    {"not", [](int n) { return "a = " + Repeat("!", n) + "b"; }, "!"},
    {"scopes", [](int n) { return Repeat("a = {\n", n) + Repeat("}\n", n); },
     "{"},
    {"call blocks",
     [](int n) { return Repeat("foo() {\n", n) + Repeat("}\n", n); }, "foo"},
    {"conditions",
     [](int n) { return Repeat("if (a) {\n", n) + Repeat("}\n", n); }, "a"},
    {"else-if chains",
     [](int n) { return "if (a) {}" + Repeat(" else if (a) {}", n); }, "if",
     true},
    {"call arguments",
     [](int n) { return "a = " + Repeat("f(", n) + "1" + Repeat(")", n); },
     "f"},
    {"subscripts",
     [](int n) { return "a = " + Repeat("b[", n) + "0" + Repeat("]", n); },
     "b"},
    {"operator chains", [](int n) { return "a = b" + Repeat(" + b", n); }, "+",
     true},
    {"list concatenations",
     [](int n) { return "a = [b]" + Repeat(" + [b]", n); }, "+", true},
    {"mixed operator chains",
     [](int n) { return "a = b" + Repeat(" && c == d || e", n); }, "||",
     true},
    {"assignment chains", [](int n) { return Repeat("a = ", n) + "b"; }, "a"},
};

// The token text at the error's location.
std::string OffendingText(const std::string& text, const Err& err) {
  // An error without a range is taken to cover one byte, which suits tokens such as "[" or "!".
  // Otherwise the first range gives the length; its end lies one past the last byte, so "foo" at
  // byte 0 ends at 3.
  size_t byte = static_cast<size_t>(err.location().byte());
  size_t length =
      err.ranges().empty()
          ? 1
          : static_cast<size_t>(err.ranges()[0].end().byte()) - byte;
  return text.substr(byte, length);
}

TEST(Parser, HostileNestingFailsAtTheLimit) {
  for (const NestingCase& c : kNestingCases) {
    // Far above both limits, so the limit has to stop the parse. For brackets the text is 200004
    // bytes long and the error stands at byte 202, well below the hundredth of the text allowed
    // further down.
    std::string text = c.make(100000);
    Parsed parsed(text);
    EXPECT_EQ(nullptr, parsed.File()) << c.name;
    const Err& err = parsed.err();
    ASSERT_TRUE(err.has_error()) << c.name;
    EXPECT_EQ(LimitMessage(c), err.message()) << c.name;
    // The help text has to name the limit that was hit, which also tells the two limits apart.
    EXPECT_NE(std::string::npos, err.help_text().find(std::to_string(Limit(c))))
        << c.name;
    EXPECT_EQ(c.offending, OffendingText(text, err)) << c.name;
    // The error is raised on the way in, not after reading everything.
    EXPECT_LT(err.location().byte(),
              static_cast<int>(text.size() / (c.chain ? 10 : 100)))
        << c.name;
  }
}

// The most levels of the case that still parse; each source level takes one
// to three levels of the limit.
int DeepestAccepted(const NestingCase& c) {
  // Accepted up to some number of levels and refused beyond it.
  int accepted = 0;
  // The search keeps `accepted` at a count that parses and `refused` at one that does not. The two
  // starting values are taken for granted rather than parsed: each source level costs at least one
  // level of the limit, so one more than the limit cannot fit.
  int refused = Limit(c) + 1;
  // The midpoint lies strictly between the bounds, so every round narrows the gap, and the loop
  // ends when they are neighbours. If 198 levels parse and 199 do not, with a limit of 200, the
  // tries are 100, 150, 175, 188, 194, 197, 199 and 198.
  while (refused - accepted > 1) {
    int levels = accepted + (refused - accepted) / 2;
    // The result of the parse selects which bound moves to `levels`.
    Parsed parsed(c.make(levels));
    (parsed.File() ? accepted : refused) = levels;
  }
  return accepted;
}

TEST(Parser, NestingUpToTheLimitIsAccepted) {
  for (const NestingCase& c : kNestingCases) {
    // With integer division the lower bound below is 64 levels for nesting and 164 for chains,
    // which allows for constructs that spend three levels of the limit on one source level.
    int deepest = DeepestAccepted(c);
    // Far more than real build files need, and close to what the limit
    // allows.
    EXPECT_GE(deepest, Limit(c) / 3 - 2) << c.name;
    EXPECT_LE(deepest, Limit(c)) << c.name;

    Parsed accepted(c.make(deepest));
    std::unique_ptr<BlockNode> root = accepted.File();
    ASSERT_TRUE(root) << c.name;
    // The file's own block counts as a level in this measure, and the extra one leaves room for
    // it.
    EXPECT_LE(Height(root.get()), Limit(c) + 1) << c.name;

    // One level more must fail, which confirms that the search stopped at the real boundary.
    Parsed refused(c.make(deepest + 1));
    EXPECT_EQ(nullptr, refused.File()) << c.name;
    EXPECT_EQ(LimitMessage(c), refused.err().message()) << c.name;
  }
}

TEST(Parser, NestingErrorPointsAtTheFirstTokenTooDeep) {
  // "a = " then brackets: the statement, the assignment's left side and each
  // bracket open one level, so the first bracket that would go past the limit
  // is number kMaxNestingDepth - 1, in column 4 + that number.
  Parsed parsed("a = " + Repeat("[", 1000) + Repeat("]", 1000));
  parsed.File();
  EXPECT_EQ("Nesting too deep.", parsed.err().message());
  EXPECT_EQ(1, parsed.err().location().line_number());
  // With a limit of 200 this is bracket 199 in column 203, so the marker line has 202 spaces
  // before its caret.
  EXPECT_EQ(4 + Parser::kMaxNestingDepth - 1,
            parsed.err().location().column_number());
  EXPECT_EQ(std::string(4 + Parser::kMaxNestingDepth - 2, ' ') + "^\n",
            parsed.MarkerLine());

  // A long operator chain nests only in the tree; the error stands at the
  // operator that makes it too tall.
  Parsed chain("a = b\n" + Repeat("  + b\n", 10000));
  chain.File();
  EXPECT_EQ("Chain too long.", chain.err().message());
  EXPECT_EQ(Parser::kMaxTreeHeight + 1, chain.err().location().line_number());
  EXPECT_EQ(3, chain.err().location().column_number());
}

// Parses and dumps the deepest trees on a thread with a small stack, as
// worker threads may have, to show that the parser and the recursive walks
// after it stay well within it. The tallest chains get the stack a worker
// thread has by default.
TEST(Parser, DeepInputIsSafeOnASmallStack) {
  for (bool chains : {false, true}) {
  // Shared with the thread through a pointer. It lives in this loop body, so the thread must be
  // joined before the body ends.
  struct Work {
    bool chains;
    bool ok = true;
  } work{chains};
  // pthread_create takes a plain function pointer, so the lambda captures nothing and gets its
  // input through `arg`.
  auto run = [](void* arg) -> void* {
    Work* w = static_cast<Work*>(arg);
    for (const NestingCase& c : kNestingCases) {
      if (c.chain != w->chains) continue;
      // The deepest accepted input exercises the dump and the freeing of a full tree, the huge one
      // the way out of a parse given up at the limit. The search itself also runs on this thread.
      for (int levels : {DeepestAccepted(c), 100000}) {
        Parsed parsed(c.make(levels));
        // The tree is freed at the end of each round, so its recursive destruction happens on the
        // limited stack too.
        std::unique_ptr<BlockNode> root = parsed.File();
        if (root) {
          std::ostringstream out;
          WriteTreeDumpText(root->ToJson(), 0, out);
          // The flag stays false once any case has failed. Running out of stack would not reach it
          // but end the process.
          w->ok = w->ok && !out.str().empty();
        } else {
          w->ok = w->ok && parsed.err().message() == LimitMessage(c);
        }
      }
    }
    return nullptr;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The size takes effect only when the thread is created, so it is set first: 8 MB for the
  // chains, whose trees may be 500 high, and 1 MB for the rest.
  pthread_attr_setstacksize(&attr, (chains ? 8 : 1) * 1024 * 1024);
  pthread_t thread;
  // If no thread was created there is nothing to join, so the test stops here.
  ASSERT_EQ(0, pthread_create(&thread, &attr, run, &work));
  // Joining also makes the thread's writes to `work` visible before `ok` is read.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(work.ok) << chains;
  }
}

}  // namespace
