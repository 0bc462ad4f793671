/*
 * Feeds short build texts through the tokenizer and parser and checks which tree node each comment
 * lands on. The first two tests go through DumpWithComments(), which turns the parsed tree into
 * indented text, so a misplaced comment shows up as a text difference. The last test needs the
 * nodes themselves, so it parses on its own and calls TraverseOrder() directly, comparing the
 * order of its two output vectors. In both paths the InputFile is declared before the tokens and
 * the tree and so is destroyed after them, because token text is a view into the file's contents.
 */
#include "lang/comment_attacher.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/values.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/tokenizer.h"

namespace {

// Parses `text` (the parser attaches the comments) and returns the text dump
// of the tree, which shows every attached comment under its node.
std::string DumpWithComments(const std::string& text) {
  InputFile file("//test/BUILD.qb");
  file.SetContents(text);
  Err err;
  std::vector<Token> tokens = Tokenizer::ReadTokens(&file, &err);
  std::unique_ptr<BlockNode> root = Parser::ParseFile(tokens, &err);
  // Returns the failure as text before `root` is used, so that a table row with bad input fails
  // with the parser's message as the actual value.
  if (err.has_error()) return "error: " + err.message();
  std::ostringstream out;
  WriteTreeDumpText(root->ToJson(), 0, out);
  return out.str();
}

// Each row pairs an input with its full expected dump. Depth is one space per level, and a line
// starting with "+" is a comment of the nearest node above it that is one level shallower, printed
// ahead of that node's children. An END node is printed in these dumps just where it carries a
// comment: "x = [ 1, 2 ]  # c" shows no END(]) because its comment went to the assignment, while
// the list spread over lines shows END(]) with "# d" under it.
TEST(CommentAttacher, AttachesBeforeSuffixAndAfterComments) {
  struct Case {
    const char* name;
    const char* input;
    const char* dump;
  } cases[] = {
      {"only comments: all after the file", "# One.\n# Two.\n",
       "BLOCK\n"
       " +AFTER_COMMENT(\"# One.\")\n"
       " +AFTER_COMMENT(\"# Two.\")\n"},
      {"above the first statement: the file's block", "# Top.\na = 1\n",
       "BLOCK\n"
       " +BEFORE_COMMENT(\"# Top.\")\n"
       " BINARY(=)\n"
       "  IDENTIFIER(a)\n"
       "  LITERAL(1)\n"},
      {"above a later statement: its outermost node",
       "a = 1\n# About b.\n# More.\nb(2)\n",
       "BLOCK\n"
       " BINARY(=)\n"
       "  IDENTIFIER(a)\n"
       "  LITERAL(1)\n"
       " FUNCTION(b)\n"
       "  +BEFORE_COMMENT(\"# About b.\")\n"
       "  +BEFORE_COMMENT(\"# More.\")\n"
       "  LIST\n"
       "   LITERAL(2)\n"},
      {"before a closing brace: its end node",
       "foo() {\n  a = 1\n  # Last.\n}\n",
       "BLOCK\n"
       " FUNCTION(foo)\n"
       "  LIST\n"
       "  BLOCK\n"
       "   BINARY(=)\n"
       "    IDENTIFIER(a)\n"
       "    LITERAL(1)\n"
       "   END(})\n"
       "    +BEFORE_COMMENT(\"# Last.\")\n"},
      {"above a list item and before the closing bracket",
       "a = [\n  # First.\n  1,\n  # Done.\n]\n",
       "BLOCK\n"
       " BINARY(=)\n"
       "  IDENTIFIER(a)\n"
       "  LIST\n"
       "   LITERAL(1)\n"
       "    +BEFORE_COMMENT(\"# First.\")\n"
       "   END(])\n"
       "    +BEFORE_COMMENT(\"# Done.\")\n"},
      {"after the last statement: after the file", "a = 1\n# End.\n",
       "BLOCK\n"
       " +AFTER_COMMENT(\"# End.\")\n"
       " BINARY(=)\n"
       "  IDENTIFIER(a)\n"
       "  LITERAL(1)\n"},
      {"suffix of a one-line statement: the whole statement",
       "x = [ 1, 2 ]  # c\n",
       "BLOCK\n"
       " BINARY(=)\n"
       "  +SUFFIX_COMMENT(\"# c\")\n"
       "  IDENTIFIER(x)\n"
       "  LIST\n"
       "   LITERAL(1)\n"
       "   LITERAL(2)\n"},
      {"suffixes in a list over lines: the item, then the end node",
       "x = [\n  a,  # c\n  b,\n]  # d\n",
       "BLOCK\n"
       " BINARY(=)\n"
       "  IDENTIFIER(x)\n"
       "  LIST\n"
       "   IDENTIFIER(a)\n"
       "    +SUFFIX_COMMENT(\"# c\")\n"
       "   IDENTIFIER(b)\n"
       "   END(])\n"
       "    +SUFFIX_COMMENT(\"# d\")\n"},
      {"suffix after a call's opening brace: the argument list's end",
       "foo(x) {  # c\n  a = 1\n}\n",
       "BLOCK\n"
       " FUNCTION(foo)\n"
       "  LIST\n"
       "   IDENTIFIER(x)\n"
       "   END())\n"
       "    +SUFFIX_COMMENT(\"# c\")\n"
       "  BLOCK\n"
       "   BINARY(=)\n"
       "    IDENTIFIER(a)\n"
       "    LITERAL(1)\n"},
      {"aligned suffix comments: one node, in source order",
       "a = 1  # One.\n       # Two.\nb = 2\n",
       "BLOCK\n"
       " BINARY(=)\n"
       "  +SUFFIX_COMMENT(\"# One.\")\n"
       "  +SUFFIX_COMMENT(\"# Two.\")\n"
       "  IDENTIFIER(a)\n"
       "  LITERAL(1)\n"
       " BINARY(=)\n"
       "  IDENTIFIER(b)\n"
       "  LITERAL(2)\n"},
      {"suffix of an accessor statement", "a.b = c[0]  # s\n",
       "BLOCK\n"
       " BINARY(=)\n"
       "  +SUFFIX_COMMENT(\"# s\")\n"
       "  ACCESSOR\n"
       "   a\n"
       "   IDENTIFIER(b)\n"
       "  ACCESSOR\n"
       "   c\n"
       "   LITERAL(0)\n"},
      {"block comments stay nodes of their own", "# Apart.\n\na = 1\n",
       "BLOCK\n"
       " BLOCK_COMMENT(# Apart.)\n"
       " BINARY(=)\n"
       "  IDENTIFIER(a)\n"
       "  LITERAL(1)\n"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the failing rows by
  // name.
  for (const Case& c : cases)
    EXPECT_EQ(c.dump, DumpWithComments(c.input)) << c.name;
}

// Checks the number of attachments and not their places, which the table above covers. It works by
// searching the dump for the comment text, so the texts in the input must be distinct and none may
// be contained in another. A comment kept as a block comment node would count as well, since the
// dump prints its text too.
TEST(CommentAttacher, EveryCommentIsAttachedOnce) {
  // A mix of every place a comment can stand; each one ends up on exactly one
  // node.
  const char kInput[] =
      "# Header.\n"
      "config(\"c\") {  # On the call line.\n"
      "  # Before defines.\n"
      "  defines = [\n"
      "    \"A\",  # Suffix of A.\n"
      "\n"
      "    # Group two.\n"
      "    \"B\",\n"
      "  ]\n"
      "  if (x) {\n"
      "    y = 1  # Suffix of y.\n"
      "  }  # After the if.\n"
      "}\n"
      "# Trailer.\n";
  std::string dump = DumpWithComments(kInput);
  for (const char* comment :
       {"# Header.", "# On the call line.", "# Before defines.",
        "# Suffix of A.", "# Group two.", "# Suffix of y.", "# After the if.",
        "# Trailer."}) {
    size_t first = dump.find(comment);
    EXPECT_NE(std::string::npos, first) << comment << "\n" << dump;
    // The second search starts one past the first hit, so a comment attached to two nodes is found
    // again. If the first search failed, `first + 1` wraps round to 0 and this check passes,
    // leaving a single failure for a lost comment.
    EXPECT_EQ(std::string::npos, dump.find(comment, first + 1)) << comment;
  }
}

TEST(CommentAttacher, TraverseOrderVisitsChildrenInSourceOrder) {
  InputFile file("//test/BUILD.qb");
  file.SetContents("a = [ b, c ]\nif (d) {} else {}\n");
  Err err;
  std::vector<Token> tokens = Tokenizer::ReadTokens(&file, &err);
  std::unique_ptr<BlockNode> root = Parser::ParseFile(tokens, &err);
  ASSERT_TRUE(root);

  // Gives a node a short label so that a whole traversal fits in one string. Identifiers and end
  // nodes show their own token text, which tells "b" from "c" and "]" from "}". A kind not handled
  // here becomes "?" and so breaks the comparison visibly.
  auto name = [](const ParseNode* node) -> std::string {
    if (const IdentifierNode* identifier = node->AsIdentifier())
      return std::string(identifier->token().value());
    if (const EndNode* end = node->AsEnd())
      return std::string(end->token().value());
    if (node->AsBinary()) return "=";
    if (node->AsList()) return "L";
    if (node->AsCondition()) return "if";
    if (node->AsBlock()) return "B";
    return "?";
  };
  std::vector<const ParseNode*> pre;
  std::vector<const ParseNode*> post;
  // One call fills both orders: `pre` takes a node before its children, `post` after them.
  TraverseOrder(root.get(), &pre, &post);
  std::string pre_text, post_text;
  for (const ParseNode* node : pre) pre_text += name(node) + " ";
  for (const ParseNode* node : post) post_text += name(node) + " ";
  // A closing token comes as the last child of its list or block: the list reads "L b c ]" and
  // each empty branch "B }". The leading "B" is the file's block, which has no closing token and
  // so adds no "}" at the end.
  EXPECT_EQ("B = a L b c ] if d B } B } ", pre_text);
  // The same tree with parents last: "]" still follows "c" but now precedes its "L", and the
  // file's block ends the sequence.
  EXPECT_EQ("a b c ] L = d } B } B if B ", post_text);

  // A null root must leave the outputs untouched. The same vector can serve for both because
  // nothing is appended.
  std::vector<const ParseNode*> none;
  TraverseOrder(nullptr, &none, &none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
