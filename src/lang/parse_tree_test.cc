/*
 * Checks parse nodes from two sides: the shape they report and the values they yield. The first
 * group cuts a source text into tokens, joins nodes by hand from token indexes, and compares
 * ranges, error positions, JSON and text dumps with literal expectations. The second group parses
 * and runs short sources in a scope and compares the resulting value, or the full error text, with
 * a string. Error texts read as message, source line, marker line and, where there is one, a help
 * line, with "^" at the error's location and "-" along the rest of its ranges.
 */
#include "lang/parse_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/json/json_writer.h"
#include "base/values.h"
#include "lang/evaluation_test_util.h"
#include "lang/input_file.h"
#include "lang/parser.h"
#include "lang/scope.h"
#include "lang/tokenizer.h"
#include "lang/value.h"

namespace {

// Builds trees by hand from the tokens of a source text, so that these tests
// depend only on the node classes.
class ParseTreeTest : public testing::Test {
 protected:
  // The name is just a label for the input; the text comes from SetSource(), so a test has to call
  // that before it asks for a token.
  ParseTreeTest() : file_("//a/BUILD.qb") {}

  // Tokenizes `source`; tokens are then reached with T().
  void SetSource(const char* source) {
    file_.SetContents(source);
    Err err;
    tokens_ = Tokenizer::ReadTokens(&file_, &err);
    // A fatal assertion leaves just this helper, not the test that called it, so after a failure
    // here the test body still goes on.
    ASSERT_FALSE(err.has_error()) << err.message();
  }
  // at() checks the index, so a wrong number in a test throws instead of reading past the tokens.
  // The numbers are those listed in the comment above each source.
  const Token& T(size_t i) const { return tokens_.at(i); }

  std::unique_ptr<IdentifierNode> Ident(size_t i) const {
    return std::make_unique<IdentifierNode>(T(i));
  }
  std::unique_ptr<LiteralNode> Literal(size_t i) const {
    return std::make_unique<LiteralNode>(T(i));
  }
  // `op` is a token index like the others, while the operands come as finished nodes, so nested
  // expressions are built from the inside out.
  std::unique_ptr<BinaryNode> Binary(std::unique_ptr<ParseNode> left, size_t op,
                                     std::unique_ptr<ParseNode> right) const {
    auto node = std::make_unique<BinaryNode>();
    node->set_left(std::move(left));
    node->set_op(T(op));
    node->set_right(std::move(right));
    return node;
  }
  // Both arguments are token indexes. A call without arguments passes the index of its name twice,
  // which gives the list the name as begin and end. Items are appended by the test.
  std::unique_ptr<ListNode> List(size_t begin, size_t end) const {
    auto node = std::make_unique<ListNode>();
    node->set_begin_token(T(begin));
    node->set_end(std::make_unique<EndNode>(T(end)));
    return node;
  }
  std::unique_ptr<BlockNode> Block(
      size_t begin, size_t end,
      BlockNode::ResultKind kind = BlockNode::ResultKind::InPlace) const {
    auto node = std::make_unique<BlockNode>(kind);
    node->set_begin_token(T(begin));
    node->set_end(std::make_unique<EndNode>(T(end)));
    return node;
  }
  // The block stays null here; a test that wants one adds it with set_block() afterwards.
  std::unique_ptr<FunctionNode> Call(size_t name,
                                     std::unique_ptr<ListNode> args) const {
    auto node = std::make_unique<FunctionNode>();
    node->set_function(T(name));
    node->set_args(std::move(args));
    return node;
  }
  // Neither a begin token nor an end node is set, which is what sets a whole file's block apart
  // from one in braces.
  static std::unique_ptr<BlockNode> FileBlock() {
    return std::make_unique<BlockNode>(BlockNode::ResultKind::InPlace);
  }

  // Asserts that `range` runs from (line, column) to (line, column).
  static void ExpectRange(const LocationRange& range, int begin_line,
                          int begin_column, int end_line, int end_column) {
    // Lines and columns count from 1 and the end is one past the last character: "a.bc" starting
    // at column 6 fills columns 6 to 9 and ends at 10.
    EXPECT_EQ(begin_line, range.begin().line_number());
    EXPECT_EQ(begin_column, range.begin().column_number());
    EXPECT_EQ(end_line, range.end().line_number());
    EXPECT_EQ(end_column, range.end().column_number());
  }

  // Goes through ToJson() first, so an expected dump covers both the dictionary a node builds and
  // the way it is printed.
  static std::string TextDump(const ParseNode& node) {
    std::ostringstream out;
    WriteTreeDumpText(node.ToJson(), 0, out);
    return out.str();
  }

  // Declared before the tokens and so destroyed after them, as the tokens were read from this file
  // object.
  InputFile file_;
  std::vector<Token> tokens_;
};

// Builds one node of each kind in the same order as the casts below, so that cast j must answer
// for node i exactly when i equals j. A new kind has to be added at the same position in both
// lists.
TEST_F(ParseTreeTest, EachKindAnswersOnlyItsOwnCast) {
  SetSource("x");
  std::vector<std::unique_ptr<ParseNode>> nodes;
  nodes.push_back(std::make_unique<AccessorNode>());
  nodes.push_back(std::make_unique<BinaryNode>());
  nodes.push_back(std::make_unique<BlockCommentNode>());
  nodes.push_back(FileBlock());
  nodes.push_back(std::make_unique<ConditionNode>());
  // EndNode has no default constructor, which is the sole reason this test tokenizes a source;
  // which token it gets doesn't matter.
  nodes.push_back(std::make_unique<EndNode>(T(0)));
  nodes.push_back(std::make_unique<FunctionNode>());
  nodes.push_back(std::make_unique<IdentifierNode>());
  nodes.push_back(std::make_unique<ListNode>());
  nodes.push_back(std::make_unique<LiteralNode>());
  nodes.push_back(std::make_unique<UnaryNode>());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ParseNode* n = nodes[i].get();
    // Stored as plain addresses so that pointers to eleven different classes fit one array.
    // Comparing them with the node's own address works because each kind derives from ParseNode
    // alone.
    const void* casts[] = {
        n->AsAccessor(), n->AsBinary(),     n->AsBlockComment(),
        n->AsBlock(),    n->AsCondition(),  n->AsEnd(),
        n->AsFunction(), n->AsIdentifier(), n->AsList(),
        n->AsLiteral(),  n->AsUnary()};
    for (size_t j = 0; j < std::size(casts); ++j)
      EXPECT_EQ(i == j ? static_cast<const void*>(n) : nullptr, casts[j])
          << "node " << i << " cast " << j;
  }
}

TEST_F(ParseTreeTest, AccessorRanges) {
  // 0 a, 1 [, 2 b, 3 ], 4 a, 5 ., 6 bc
  SetSource("a[b] a.bc");
  AccessorNode subscript;
  subscript.set_base(T(0));
  subscript.set_subscript(Ident(2));
  // Ends at column 4, after "b" and before "]": the node keeps the base and the subscript but no
  // token for the closing bracket.
  ExpectRange(subscript.Range(), 1, 1, 1, 4);

  AccessorNode member;
  member.set_base(T(4));
  member.set_member(Ident(6));
  ExpectRange(member.Range(), 1, 6, 1, 10);
  // The whole access is highlighted, not only its base.
  Err err = member.MakeError("m");
  EXPECT_EQ(6, err.location().column_number());
  ASSERT_EQ(1u, err.ranges().size());
  ExpectRange(err.ranges()[0], 1, 6, 1, 10);

  // With neither subscript nor member there is nothing to span, and asking for the range must
  // still work.
  EXPECT_TRUE(AccessorNode().Range().is_null());
}

TEST_F(ParseTreeTest, ListAndBlockRanges) {
  // 0 [, 1 1, 2 ",", 3 2, 4 ], 5 {, 6 }
  SetSource("[1, 2] { }");
  std::unique_ptr<ListNode> list = List(0, 4);
  list->append_item(Literal(1));
  list->append_item(Literal(3));
  // The list stops where its closing bracket begins.
  ExpectRange(list->Range(), 1, 1, 1, 6);
  // An error on a list marks just the opening bracket, columns 1 to 2, although the list's range
  // runs on to column 6.
  Err err = list->MakeError("m");
  ASSERT_EQ(1u, err.ranges().size());
  ExpectRange(err.ranges()[0], 1, 1, 1, 2);

  std::unique_ptr<BlockNode> scope =
      Block(5, 6, BlockNode::ResultKind::ScopeValue);
  // Unlike a list, a block includes its closing token: "{" stands at column 8 and "}" at column
  // 10, so the end is 11.
  ExpectRange(scope->Range(), 1, 8, 1, 11);

  // A file's block covers its first to its last statement.
  std::unique_ptr<BlockNode> file = FileBlock();
  file->append_statement(std::move(list));
  file->append_statement(std::move(scope));
  // The children were moved into the file's block, which takes its begin from the list (1) and its
  // end from the scope literal (11).
  ExpectRange(file->Range(), 1, 1, 1, 11);
}

// Without statements or a begin token the block has no place in the source. The error must still
// count as one, and it carries a single null range rather than an empty list of ranges.
TEST_F(ParseTreeTest, EmptyFileBlockHasUnsetRange) {
  std::unique_ptr<BlockNode> file = FileBlock();
  EXPECT_TRUE(file->Range().is_null());
  Err err = file->MakeError("m");
  EXPECT_TRUE(err.has_error());
  EXPECT_TRUE(err.location().IsNull());
  ASSERT_EQ(1u, err.ranges().size());
  EXPECT_TRUE(err.ranges()[0].is_null());
}

TEST_F(ParseTreeTest, FunctionRanges) {
  // 0 f, 1 (, 2 x, 3 ), 4 {, 5 }, 6 g
  SetSource("f(x) { }\ng()");
  std::unique_ptr<FunctionNode> with_block = Call(0, List(1, 3));
  // Without a block the call ends where its argument list does, at the start of ")" in column 4.
  // Adding the block moves the end past "}" to column 9.
  ExpectRange(with_block->Range(), 1, 1, 1, 4);
  with_block->set_block(Block(4, 5));
  ExpectRange(with_block->Range(), 1, 1, 1, 9);
  Err err = with_block->MakeError("m");
  // The error marks the called name alone, even when a block follows.
  ExpectRange(err.ranges()[0], 1, 1, 1, 2);

  // Without arguments the list's begin and end are the name itself.
  std::unique_ptr<FunctionNode> empty = Call(6, List(6, 6));
  // Just the "g" is covered, columns 1 to 2, because the list adds nothing beyond the name's own
  // token.
  ExpectRange(empty->Range(), 2, 1, 2, 2);

  EXPECT_TRUE(FunctionNode().Range().is_null());
}

TEST_F(ParseTreeTest, ConditionRanges) {
  // 0 if, 1 (, 2 c, 3 ), 4 {, 5 }, 6 else, 7 {, 8 }
  SetSource("if (c) { } else { }");
  ConditionNode condition;
  condition.set_if_token(T(0));
  condition.set_condition(Ident(2));
  condition.set_if_true(Block(4, 5));
  // Measured before and after the else branch is attached: the end moves from 11, after the first
  // "}", to 20, after the second.
  ExpectRange(condition.Range(), 1, 1, 1, 11);
  condition.set_if_false(Block(7, 8));
  ExpectRange(condition.Range(), 1, 1, 1, 20);
  // Errors of a condition point at the "if" keyword, columns 1 to 3.
  ExpectRange(condition.MakeError("m").ranges()[0], 1, 1, 1, 3);
}

TEST_F(ParseTreeTest, OperatorRanges) {
  // 0 a, 1 +, 2 bb, 3 !, 4 c
  SetSource("a +\n  bb\n!c");
  std::unique_ptr<BinaryNode> binary = Binary(Ident(0), 1, Ident(2));
  ExpectRange(binary->Range(), 1, 1, 2, 5);
  // MakeError highlights the operator; Err(node) the whole node.
  ExpectRange(binary->MakeError("m").ranges()[0], 1, 3, 1, 4);
  ExpectRange(Err(binary.get(), "m").ranges()[0], 1, 1, 2, 5);

  UnaryNode unary;
  unary.set_op(T(3));
  unary.set_operand(Ident(4));
  ExpectRange(unary.Range(), 3, 1, 3, 3);
  ExpectRange(unary.MakeError("m").ranges()[0], 3, 1, 3, 2);
}

// An empty block still writes its "child" list, so a reader of the JSON can tell a block without
// statements from a kind that has no children.
TEST_F(ParseTreeTest, JsonOfEmptyFile) {
  GenericValue json = FileBlock()->ToJson();
  std::string text;
  JsonWriter::Write(json, JsonWriter::Options(), &text);
  EXPECT_EQ("{\"child\":[],\"type\":\"BLOCK\"}", text);
}

// Shows which token becomes "value": the operator of an assignment, the called name of a call, and
// a string literal with its quotes. Lists and blocks have none. The call's argument list comes
// before its block, and keys stand in alphabetical order.
TEST_F(ParseTreeTest, JsonOfStatements) {
  // 0 a, 1 =, 2 "x", 3 foo, 4 (, 5 ), 6 {, 7 }, 8 # c
  SetSource("a = \"x\"\nfoo() { }  # c");
  std::unique_ptr<BlockNode> file = FileBlock();
  file->append_statement(Binary(Ident(0), 1, Literal(2)));
  std::unique_ptr<FunctionNode> call = Call(3, List(3, 3));
  call->set_block(Block(6, 7));
  call->comments_mutable()->append_suffix(T(8));
  file->append_statement(std::move(call));

  std::string text;
  JsonWriter::Write(file->ToJson(), JsonWriter::Options(), &text);
  EXPECT_EQ(
      "{\"child\":["
      "{\"child\":[{\"type\":\"IDENTIFIER\",\"value\":\"a\"},"
      "{\"type\":\"LITERAL\",\"value\":\"\\\"x\\\"\"}],"
      "\"type\":\"BINARY\",\"value\":\"=\"},"
      "{\"child\":[{\"child\":[],\"type\":\"LIST\"},"
      "{\"child\":[],\"type\":\"BLOCK\"}],"
      "\"suffix_comment\":[\"# c\"],"
      "\"type\":\"FUNCTION\",\"value\":\"foo\"}],"
      "\"type\":\"BLOCK\"}",
      text);
}

// A closing token is normally left out of the dump, so a bare EndNode prints no line. It appears
// as a child once a comment hangs on it, since that comment would otherwise be lost.
TEST_F(ParseTreeTest, JsonShowsEndOnlyWithComments) {
  // 0 [, 1 # c, 2 ]
  SetSource("[\n  # c\n]");
  std::unique_ptr<ListNode> list = List(0, 2);
  EXPECT_EQ("LIST\n", TextDump(*list));

  // Replaces the end node that List() made, this time with the comment attached.
  auto end = std::make_unique<EndNode>(T(2));
  end->comments_mutable()->append_before(T(1));
  list->set_end(std::move(end));
  GenericValue json = list->ToJson();
  const GenericValue* children = nullptr;
  ASSERT_TRUE(json.FindByPath("child", &children));
  ASSERT_EQ(1u, children->GetList().size());
  EXPECT_EQ(
      "LIST\n"
      " END(])\n"
      "  +BEFORE_COMMENT(\"# c\")\n",
      TextDump(*list));
}

// ToJson() puts a backslash before each quote and backslash itself, so the escapes are already in
// the dictionary's string and not added by the writer.
TEST_F(ParseTreeTest, BlockCommentTextIsEscaped) {
  // A quote and a backslash in the comment.
  SetSource("# say \"a\\b\"\n\n");
  BlockCommentNode comment(T(0));
  GenericValue json = comment.ToJson();
  const GenericValue* value = nullptr;
  ASSERT_TRUE(json.FindByPath("value", &value));
  EXPECT_EQ("# say \\\"a\\\\b\\\"", value->GetString());
  // A block comment has no "child" entry at all, unlike an empty list or block.
  EXPECT_FALSE(json.FindByPath("child", &value));
}

TEST_F(ParseTreeTest, TextDump) {
  // 0 # top, 1 x, 2 =, 3 a, 4 [, 5 0, 6 ], 7 # s, 8 y, 9 =, 10 !, 11 "a.cc",
  // 12 # after
  SetSource("# top\nx = a[0]  # s\ny = !\"a.cc\"\n# after\n");
  std::unique_ptr<BlockNode> file = FileBlock();
  auto accessor = std::make_unique<AccessorNode>();
  accessor->set_base(T(3));
  accessor->set_subscript(Literal(5));
  std::unique_ptr<BinaryNode> first = Binary(Ident(1), 2, std::move(accessor));
  first->comments_mutable()->append_suffix(T(7));
  file->append_statement(std::move(first));
  auto negation = std::make_unique<UnaryNode>();
  negation->set_op(T(10));
  negation->set_operand(Literal(11));
  file->append_statement(Binary(Ident(8), 9, std::move(negation)));
  // Attached after the statements, yet printed right below BLOCK: the dump lists a node's comments
  // before its children, whatever order they were added in.
  file->comments_mutable()->append_before(T(0));
  file->comments_mutable()->append_after(T(12));

  // Each level adds one blank, and a comment sits one level below its node behind a "+". The
  // accessor's base prints as a bare "a" because it is a token of the accessor and not a child
  // node with a type.
  EXPECT_EQ(
      "BLOCK\n"
      " +BEFORE_COMMENT(\"# top\")\n"
      " +AFTER_COMMENT(\"# after\")\n"
      " BINARY(=)\n"
      "  +SUFFIX_COMMENT(\"# s\")\n"
      "  IDENTIFIER(x)\n"
      "  ACCESSOR\n"
      "   a\n"
      "   LITERAL(0)\n"
      " BINARY(=)\n"
      "  IDENTIFIER(y)\n"
      "  UNARY(!)\n"
      "   LITERAL(\"a.cc\")\n",
      TextDump(*file));
}

TEST_F(ParseTreeTest, TextDumpOfGenericTree) {
  // The dump reads only the generic tree: a null value prints no
  // parentheses, and empty lists print nothing.
  GenericValue node(GenericValueType::kDictionary);
  node.SetDictEntry("type", GenericValue("LIST"));
  node.SetDictEntry("value", GenericValue());
  node.SetDictEntry("before_comment", GenericValue(GenericValueType::kList));
  node.SetDictEntry("child", GenericValue(GenericValueType::kList));
  std::ostringstream out;
  // Starting at indent 2 puts two blanks before the type, and no further line follows.
  WriteTreeDumpText(node, 2, out);
  EXPECT_EQ("  LIST\n", out.str());
}

TEST_F(ParseTreeTest, CommentsAreCreatedOnFirstUse) {
  SetSource("# a\n# b\nx  # s\n# z\n");
  IdentifierNode node(T(2));
  EXPECT_EQ(nullptr, node.comments());
  NodeComments* comments = node.comments_mutable();
  // A second call must hand back the same object; a new one would drop the comments already
  // attached and leave `comments` dangling.
  EXPECT_EQ(comments, node.comments_mutable());
  comments->append_suffix(T(3));
  comments->append_suffix(T(4));
  // Appended as "# s", "# z", so the reversal must give "# z", "# s". The order in the source
  // plays no part; the list is simply turned around.
  comments->ReverseSuffix();
  ASSERT_EQ(2u, node.comments()->suffix().size());
  EXPECT_EQ("# z", node.comments()->suffix()[0].value());
  EXPECT_EQ("# s", node.comments()->suffix()[1].value());
}

// Evaluation -----------------------------------------------------------------

struct EvalCase {
  // An expression for Eval() or statements for Run(), depending on the test that reads the table.
  const char* source;
  const char* expected;  // A value's text form, or an error as described.
};

using EvaluateTest = EvaluationTest;

// The two largest magnitudes accepted are the limits of a signed 64-bit integer, and one step
// beyond either is refused. The lowest value works because the sign belongs to the literal:
// 9223372036854775808 without it is already too large. "-01" is reported for its leading zero, not
// as a negative zero.
TEST_F(EvaluateTest, Literals) {
  static const EvalCase kCases[] = {
      {"true", "true"},
      {"false", "false"},
      {"0", "0"},
      {"-1", "-1"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"\"s\"", "\"s\""},
      {"-0", "Negative zero doesn't make sense\n-0\n^-\n"},
      {"007", "Leading zeros not allowed\n007\n^--\n"},
      {"00", "Leading zeros not allowed\n00\n^-\n"},
      {"-01", "Leading zeros not allowed\n-01\n^--\n"},
      {"9223372036854775808",
       "This does not look like an integer\n"
       "9223372036854775808\n"
       "^------------------\n"},
      {"-9223372036854775809",
       "This does not look like an integer\n"
       "-9223372036854775809\n"
       "^-------------------\n"},
  };
  for (const EvalCase& c : kCases)
    EXPECT_EQ(c.expected, Eval(c.source)) << c.source;
}

TEST_F(EvaluateTest, LiteralOriginsAndOtherTokens) {
  const ParseNode* node = ParseExpressionText("12");
  Err err;
  // The origin is what later errors about the value point to, so a literal's value must name the
  // literal's own node.
  EXPECT_EQ(node, node->Evaluate(scope(), &err).origin());

  // Only the parser's own literal tokens mean something.
  std::vector<Token> tokens = Tokenize("x");
  // An identifier token in a LiteralNode yields none and leaves the error unset, so a caller can't
  // rely on `err` alone to know that it got a value.
  LiteralNode other(tokens[0]);
  EXPECT_EQ(ValueType::kNone, other.Evaluate(scope(), &err).type());
  EXPECT_FALSE(err.has_error());
}

TEST_F(EvaluateTest, Identifiers) {
  // Has to run before x is defined below.
  EXPECT_EQ("Undefined identifier\nx\n^\n", Eval("x"));

  // Linked to the fixture's scope before x exists there; the read below finds x through that link,
  // so the current scope and the scope that holds x differ.
  Scope inner(scope());
  ASSERT_EQ("", Run("x = [1]"));
  const ParseNode* node = ParseExpressionText("x");
  Err err;
  Value value = node->Evaluate(&inner, &err);
  ASSERT_FALSE(err.has_error());
  EXPECT_EQ("[1]", value.ToText(true));
  // A copy, which comes from the identifier; the read is marked.
  EXPECT_EQ(node, value.origin());
  EXPECT_TRUE(scope()->FindOwnValue("x")->used);
  // The read makes one check, which is told both the scope doing the reading and the scope where
  // the value was found.
  EXPECT_EQ(1, functions().guard_calls);
  EXPECT_EQ(&inner, functions().guard_current_scope);
  EXPECT_EQ(scope(), functions().guard_found_scope);

  // A failed declare_args() check fails the read.
  functions().guarded_name = "x";
  EXPECT_EQ("Guarded read.\nx\n^\n", Eval("x"));
}

TEST_F(EvaluateTest, ReadThroughReadOnlyLinkIsNotMarked) {
  ASSERT_EQ("", Run("x = 1\ns = { v = 1 }"));
  // The cast to const picks the constructor for a read-only link. Values can be read through it,
  // but the `used` marks of the outer records must stay untouched.
  Scope read_only(static_cast<const Scope*>(scope()));
  ASSERT_EQ("", Run("y = x\nz = s.v\nw = s[\"v\"]", &read_only));
  EXPECT_EQ("1", ValueOf("z", &read_only));
  EXPECT_EQ("1", ValueOf("w", &read_only));
  // These checks come before the mutable read below, which sets the marks on s and v.
  EXPECT_FALSE(scope()->FindOwnValue("x")->used);
  const Scope::Record* s = scope()->FindOwnValue("s");
  EXPECT_FALSE(s->used);
  EXPECT_FALSE(s->value.scope_value()->FindOwnValue("v")->used);

  // Through a mutable link the base and the member are marked.
  Scope inner(scope());
  // The same expression as before, so the kind of link is the one thing that can explain the
  // different marks.
  ASSERT_EQ("", Run("z = s.v", &inner));
  EXPECT_TRUE(s->used);
  EXPECT_TRUE(s->value.scope_value()->FindOwnValue("v")->used);
}

TEST_F(EvaluateTest, Accessors) {
  // Gives the table a list of two, an empty list, a scope, and an integer that serves both as a
  // valid index and as a base of the wrong type. y stays undefined on purpose.
  ASSERT_EQ("", Run("a = [1, 2]\n"
                    "x = []\n"
                    "s = { v = 1 }\n"
                    "i = 1\n"));
  // Index 2 on two elements is refused with the range 0 to 1, while an empty list has its own
  // wording, as it has no valid index to offer. The sign is checked before the size: x[-1]
  // complains of the negative index, not of the empty list. Index errors are marked over the
  // subscript; a base that can't be subscripted is marked over the access up to "]", so "i[0]"
  // gets three columns.
  static const EvalCase kCases[] = {
      {"a[0]", "1"},
      {"a[1]", "2"},
      {"a[i]", "2"},
      {"s[\"v\"]", "1"},
      {"s.v", "1"},
      {"a[2]",
       "Array subscript out of range.\n"
       "a[2]\n"
       "  ^\n"
       "You gave me 2 but I was expecting something from 0 to 1, "
       "inclusive.\n"},
      {"a[-1]",
       "Negative array subscript.\n"
       "a[-1]\n"
       "  ^-\n"
       "You gave me -1.\n"},
      {"a[-9223372036854775808]",
       "Negative array subscript.\n"
       "a[-9223372036854775808]\n"
       "  ^-------------------\n"
       "You gave me -9223372036854775808.\n"},
      {"x[0]",
       "Array subscript out of range.\n"
       "x[0]\n"
       "  ^\n"
       "You gave me 0 but the array has no elements.\n"},
      {"x[-1]",
       "Negative array subscript.\n"
       "x[-1]\n"
       "  ^-\n"
       "You gave me -1.\n"},
      {"s[\"w\"]",
       "No value named \"w\" in scope \"s\"\n"
       "s[\"w\"]\n"
       "  ^--\n"},
      {"s.w",
       "No value named \"w\" in scope \"s\"\n"
       "s.w\n"
       "  ^\n"},
      {"a[\"x\"]",
       "This is not a integer.\n"
       "a[\"x\"]\n"
       "  ^--\n"
       "Instead I see a string = \"x\"\n"},
      {"s[0]",
       "This is not a string.\n"
       "s[0]\n"
       "  ^\n"
       "Instead I see a integer = 0\n"},
      {"a[undefined]",
       "Undefined identifier\n"
       "a[undefined]\n"
       "  ^--------\n"},
      {"i[0]",
       "Expecting either a list or a scope for subscript, got integer.\n"
       "i[0]\n"
       "^--\n"},
      // The type check of the base is placed where its value came from.
      {"i.v",
       "This is not a scope.\n"
       "i = 1\n"
       "    ^\n"
       "Instead I see a integer = 1\n"},
      {"y[0]",
       "Undefined identifier.\n"
       "y[0]\n"
       "^--\n"},
      {"y.z",
       "Undefined identifier.\n"
       "y.z\n"
       "^\n"},
  };
  for (const EvalCase& c : kCases)
    EXPECT_EQ(c.expected, Eval(c.source)) << c.source;

  // Elements and members keep their origins.
  Err err;
  // The origin must be that of the stored element, not the accessor that read it, so an error
  // about the value leads back to where it was written.
  Value element = ParseExpressionText("a[1]")->Evaluate(scope(), &err);
  EXPECT_EQ(scope()->FindOwnValue("a")->value.list_value()[1].origin(),
            element.origin());
  Value member = ParseExpressionText("s.v")->Evaluate(scope(), &err);
  // Checked fatally because the next line dereferences the origin, which is the literal 1 in "v =
  // 1".
  ASSERT_TRUE(member.origin());
  EXPECT_TRUE(member.origin()->AsLiteral());
}

TEST_F(EvaluateTest, MemberOfAnOwnBaseIsFoundInItsScope) {
  // The member lookup runs in the base value's scope, not the current one.
  ASSERT_EQ("", Run("v = 2\ns = { w = 1 }"));
  // v is 2 in the current scope, so a lookup there would succeed; the expected error shows that it
  // isn't consulted.
  EXPECT_EQ("No value named \"v\" in scope \"s\"\ns.v\n  ^\n", Eval("s.v"));
}

TEST_F(EvaluateTest, Conditions) {
  // Each branch assigns a different number, so the final x tells which one ran. In the third row
  // the first condition is false and the second true, giving 3 and skipping the last else.
  static const EvalCase kCases[] = {
      {"if (true) { x = 1 } else { x = 2 }", "1"},
      {"if (false) { x = 1 } else { x = 2 }", "2"},
      {"if (false) { x = 1 } else if (true) { x = 3 } else { x = 4 }", "3"},
      {"if (false) { x = 1 } else if (false) { x = 3 } else { x = 4 }", "4"},
      {"x = 5\nif (false) { x = 1 }", "5"},
  };
  for (const EvalCase& c : kCases) {
    // A new scope per row keeps an x set by one row out of the next. The x read back afterwards
    // was set inside the braces, so a branch runs in the scope it is given rather than in one of
    // its own.
    Scope inner(scope());
    ASSERT_EQ("", Run(c.source, &inner)) << c.source;
    EXPECT_EQ(c.expected, ValueOf("x", &inner)) << c.source;
  }

  // The marker line shows two places: "^" at the offending condition and "--" under the "if" it
  // belongs to.
  EXPECT_EQ(
      "Condition does not evaluate to a boolean value.\n"
      "if (1) { }\n"
      "--  ^\n"
      "This is a value of type \"integer\" instead.\n",
      Run("if (1) { }"));
  // Placed where the condition's node puts its errors: an operator's.
  EXPECT_EQ(
      "Condition does not evaluate to a boolean value.\n"
      "if (1 + 1) { }\n"
      "--    ^\n"
      "This is a value of type \"integer\" instead.\n",
      Run("if (1 + 1) { }"));
  EXPECT_EQ("Undefined identifier\nif (true) { y = z }\n                ^\n",
            Run("if (true) { y = z }"));
}

TEST_F(EvaluateTest, Lists) {
  // Items of different types may share a list, and neither a comment nor a trailing comma adds an
  // element. An item that yields none is an error, marked over the call's name. In the last row
  // both items are bad and the first one is reported, so evaluation stops there.
  static const EvalCase kCases[] = {
      {"[]", "[]"},
      {"[1, \"a\", [true], {}]", "[1, \"a\", [true], { }]"},
      {"[\n  # A comment standing alone.\n\n  1,\n]", "[1]"},
      {"[1, nothing()]",
       "This does not evaluate to a value.\n"
       "[1, nothing()]\n"
       "    ^------\n"
       "I can't do something with nothing.\n"},
      {"[undefined, nothing()]",
       "Undefined identifier\n"
       "[undefined, nothing()]\n"
       " ^--------\n"},
  };
  for (const EvalCase& c : kCases)
    EXPECT_EQ(c.expected, Eval(c.source)) << c.source;

  const ParseNode* node = ParseExpressionText("[1]");
  Err err;
  EXPECT_EQ(node, node->Evaluate(scope(), &err).origin());
}

TEST_F(EvaluateTest, Unary) {
  EXPECT_EQ("false", Eval("!true"));
  EXPECT_EQ("true", Eval("!!true"));
  // The type error covers operator and operand, two columns, whereas an error inside the operand,
  // as for "!x", is passed on with its own position.
  EXPECT_EQ(
      "Operand of ! operator is not a boolean.\n"
      "!1\n"
      "^-\n"
      "Type is \"integer\" instead.\n",
      Eval("!1"));
  EXPECT_EQ("Undefined identifier\n!x\n ^\n", Eval("!x"));
  const ParseNode* node = ParseExpressionText("!false");
  Err err;
  // The result is a new value that comes from the "!" expression, not from the literal below it.
  EXPECT_EQ(node, node->Evaluate(scope(), &err).origin());
}

TEST_F(EvaluateTest, BlockAsValue) {
  ASSERT_EQ("", Run("x = 1\ns = { y = x }\nt = {}"));
  EXPECT_EQ("{\n  y = 1\n}", ValueOf("s"));
  EXPECT_EQ("{ }", ValueOf("t"));
  // The scope keeps only what it set: x was read from outside while the
  // block ran, and is not seen from it afterwards.
  EXPECT_EQ("No value named \"x\" in scope \"s\"\ns.x\n  ^\n", Eval("s.x"));
  const Scope* s = scope()->FindOwnValue("s")->value.scope_value();
  // The link to the outer scope is cut once the block has run, so the stored value doesn't depend
  // on how long that scope lives.
  EXPECT_EQ(nullptr, s->containing());

  // On an error inside, the scope is still the result.
  const ParseNode* block = ParseExpressionText("{ a = 1\n b = undefined }");
  Err err;
  Value value = block->Evaluate(scope(), &err);
  EXPECT_EQ("Undefined identifier", err.message());
  // A scope comes back although the run failed, holding the a that was set before b went wrong.
  // Callers therefore have to look at the error and not take a value as a sign of success.
  ASSERT_EQ(ValueType::kScope, value.type());
  EXPECT_EQ(block, value.origin());
  EXPECT_TRUE(value.scope_value()->FindOwnValue("a"));
}

TEST_F(EvaluateTest, StatementsWithoutEffect) {
  // The parser refuses these, so the blocks are built by hand.
  static const EvalCase kCases[] = {
      {"x", "This statement has no effect.\nx\n^\n"},
      {"1", "This statement has no effect.\n1\n^\n"},
      {"[1]", "This statement has no effect.\n[1]\n^\n"},
      {"!true", "This statement has no effect.\n!true\n^\n"},
      {"{ }", "This statement has no effect.\n{ }\n^--\n"},
  };
  // Both kinds must yield none here, even ScopeValue, which does return its scope when a statement
  // itself fails.
  for (BlockNode::ResultKind kind :
       {BlockNode::ResultKind::InPlace, BlockNode::ResultKind::ScopeValue}) {
    for (const EvalCase& c : kCases) {
      auto block = std::make_unique<BlockNode>(kind);
      Err parse_err;
      block->append_statement(
          Parser::ParseSingleExpression(Tokenize(c.source), &parse_err));
      // A statement after it does not run.
      block->append_statement(
          Parser::ParseSingleExpression(Tokenize("later = 1"), &parse_err));
      ASSERT_FALSE(parse_err.has_error());
      // Keep() takes over the block and leaves a plain pointer to run it with.
      const BlockNode* node = Keep(std::move(block));
      Err err;
      Value value = node->Evaluate(scope(), &err);
      EXPECT_EQ(ValueType::kNone, value.type()) << c.source;
      // The help line is the same in every row, so the table leaves it out and it is added here.
      EXPECT_EQ(std::string(c.expected) +
                    "Either delete it or do something with the result.\n",
                DescribeError(err))
          << c.source;
      EXPECT_EQ("<undefined>", ValueOf("later"));
    }
  }
}

TEST_F(EvaluateTest, StatementsThatAreEvaluated) {
  // Covers the statements that may stand alone: assignments, a call, a condition and a comment.
  // The assignment to z comes last to show that the run goes on past the comment.
  ASSERT_EQ("", Run("s = { v = 1 }\n"
                    "seven()\n"
                    "x = 1\n"
                    "if (true) { y = 1 }\n"
                    "# A block comment.\n"
                    "\n"
                    "z = 1\n"));
  EXPECT_EQ("1", ValueOf("x"));
  EXPECT_EQ("1", ValueOf("y"));
  EXPECT_EQ("1", ValueOf("z"));

  // The parser refuses an accessor as a statement; evaluation runs it.
  auto block = std::make_unique<BlockNode>(BlockNode::ResultKind::InPlace);
  // Shared by the parse and both evaluations, which need it empty on entry; it is checked after
  // each of them.
  Err err;
  block->append_statement(Parser::ParseSingleExpression(Tokenize("s.v"), &err));
  ASSERT_FALSE(err.has_error());
  Keep(std::move(block))->Evaluate(scope(), &err);
  EXPECT_FALSE(err.has_error());

  // A closing token has no value, and evaluating it yields none without an error.
  EndNode end(Tokenize("}")[0]);
  EXPECT_EQ(ValueType::kNone, end.Evaluate(scope(), &err).type());
  EXPECT_FALSE(err.has_error());
}

}  // namespace
