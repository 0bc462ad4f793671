/*
 * Parses small build-file texts, runs RehomeComments on each tree, and checks where every comment
 * ended up by comparing a text dump of the tree with the expected one. The dump has one line per
 * comment: the kind and position of the node holding it, the slot and the comment text. Because
 * whole dumps are compared, a comment that is lost, doubled or in the wrong slot fails the case
 * too. Nothing is printed, so the expectations describe the tree, not formatted output.
 */
#include "printer/comment_rehoming.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/comment_attacher.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/tokenizer.h"

namespace {

// Tokens refer back to the file, so it must outlive them; declared first, it is destroyed last.
struct ParsedFile {
  std::unique_ptr<InputFile> file;
  std::vector<Token> tokens;
  std::unique_ptr<BlockNode> root;
};

ParsedFile Parse(const std::string& text) {
  ParsedFile parsed;
  parsed.file = std::make_unique<InputFile>(std::string());
  parsed.file->SetContents(text);
  Err err;
  parsed.tokens = Tokenizer::ReadTokens(parsed.file.get(), &err,
                                        TokenizerWhitespaceMode::Lenient);
  // ASSERT_* cannot be used in a function that returns a value, so a failure is recorded here and
  // the caller tests `root` before using it.
  EXPECT_FALSE(err.has_error()) << err.message();
  parsed.root = Parser::ParseFile(parsed.tokens, &err);
  EXPECT_FALSE(err.has_error()) << err.message();
  return parsed;
}

const char* KindOf(const ParseNode* node) {
  if (node->AsAccessor()) return "accessor";
  if (node->AsBinary()) return "binary";
  if (node->AsBlockComment()) return "block_comment";
  if (node->AsBlock()) return "block";
  if (node->AsCondition()) return "condition";
  if (node->AsEnd()) return "end";
  if (node->AsFunction()) return "call";
  if (node->AsIdentifier()) return "identifier";
  if (node->AsList()) return "list";
  if (node->AsLiteral()) return "literal";
  if (node->AsUnary()) return "unary";
  return "?";
}

// The position is where the holding node starts, not where the comment stands. That tells nested
// operators apart: in "x = a + b  # whole" the assignment starts at 1:1 and the sum at 1:5, so
// "binary@1:1" means the assignment.
void DescribeSlot(const ParseNode* node, const char* slot,
                  const std::vector<Token>& comments, std::string* out) {
  for (const Token& comment : comments) {
    const Location at = node->Range().begin();
    *out += std::string(KindOf(node)) + "@" + std::to_string(at.line_number()) +
            ":" + std::to_string(at.column_number()) + " " + slot + " " +
            std::string(comment.value()) + "\n";
  }
}

// Every comment of the tree with the node holding it, in tree order.
std::string DescribeComments(const BlockNode* root) {
  std::vector<const ParseNode*> pre;
  std::vector<const ParseNode*> post;
  TraverseOrder(root, &pre, &post);
  std::string out;
  for (const ParseNode* node : pre) {
    const NodeComments* comments = node->comments();
    // Nodes without comments add no line, so a tree that lost them all yields an empty string.
    if (!comments) continue;
    DescribeSlot(node, "before", comments->before(), &out);
    DescribeSlot(node, "suffix", comments->suffix(), &out);
    DescribeSlot(node, "after", comments->after(), &out);
  }
  return out;
}

struct RehomeCase {
  const char* name;
  const char* input;
  // DescribeComments after the passes.
  const char* expected;
};

TEST(CommentRehomingTest, CommentsEndWhereThePrinterPrintsThem) {
  const RehomeCase cases[] = {
      {"a comment after an opening parenthesis heads the next node",
       "f(  # open\n  a)\n", "identifier@2:3 before # open\n"},
      {"a comment line before a call's brace heads its first statement",
       "f(a)\n# brace\n{\n  x = 1\n}\n", "binary@4:3 before # brace\n"},
      {"before an empty block's brace it heads the closing brace",
       "f(a)\n# brace\n{\n}\n", "end@4:1 before # brace\n"},
      {"so it does before the braces of a condition and its else",
       "if (a)\n# x\n{\n  y = 1\n} else\n# e\n{\n  z = 2\n}\n",
       "binary@4:3 before # x\nbinary@8:3 before # e\n"},
      {"a comment line inside the arguments stays with its argument",
       "x = f(a) + g(\n  # c\n  b)\n", "identifier@3:3 before # c\n"},
      {"a comment trailing a block comment that stands for an operand goes "
       "above it",
       "a =\n# note\n\n\t# trail\n", "block_comment@2:1 before # trail\n"},
      {"one trailing a block comment statement stays a trailer",
       "a = 1\n\n# block\n\n\t# one\n", "block_comment@3:1 suffix # one\n"},
      {"a comment after a broken expression goes to its outermost operator",
       "x = a +\n    b  # tail\ny = 2\n", "binary@1:1 suffix # tail\n"},
      {"one after a one-line expression stays with the whole of it",
       "x = a + b  # whole\n", "binary@1:1 suffix # whole\n"},
  };
  for (const RehomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedFile parsed = Parse(c.input);
    // Ends the whole test, not just this case, since the calls below dereference the root.
    ASSERT_TRUE(parsed.root);
    // Changes the tree in place, so each case parses its own.
    RehomeComments(parsed.root.get(), parsed.tokens);
    EXPECT_EQ(c.expected, DescribeComments(parsed.root.get()));
  }
}

}  // namespace
