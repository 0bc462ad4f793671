#ifndef LANG_PARSER_H_
#define LANG_PARSER_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/parse_tree.h"
#include "lang/token.h"

class Err;

// Turns the tokens of one input file into a parse tree: a precedence-climbing
// parser driven by one rule table indexed by token type. One Parser lives for
// one call of an entry point.
class Parser {
 public:
  // The deepest the parser recurses, and the deepest real nesting (brackets,
  // parentheses, blocks, calls, conditions) it builds: deeper input fails
  // with "Nesting too deep." at the token that goes too deep. A chain read
  // from left to right ("a + b + c", "else if" after "else if") nests only
  // in the tree and does not count here.
  static constexpr int kMaxNestingDepth = 200;

  // The tallest tree the parser builds, chains included: taller input fails
  // with "Chain too long." at the link that makes it too tall. Every later
  // recursive walk over a parsed tree (dumps, comment attachment, evaluation,
  // the printer, freeing the tree) relies on this bound to stay within a
  // worker thread's stack.
  static constexpr int kMaxTreeHeight = 500;

  // A whole file as a block of statements, with its comments attached to the
  // nodes. Null when `err` is set.
  static std::unique_ptr<BlockNode> ParseFile(const std::vector<Token>& tokens,
                                              Err* err);

  // Exactly one expression; no comments are attached. Null when `err` is set,
  // and null without an error when there are no tokens.
  static std::unique_ptr<ParseNode> ParseSingleExpression(
      const std::vector<Token>& tokens, Err* err);

 private:
  using PrefixFunc = std::unique_ptr<ParseNode> (Parser::*)(const Token&);
  using InfixFunc = std::unique_ptr<ParseNode> (Parser::*)(
      std::unique_ptr<ParseNode>, const Token&);

  // One row of the rule table.
  struct ParseRule {
    PrefixFunc prefix;
    InfixFunc infix;
    int precedence;
  };
  static const ParseRule kRules[];

  // Counts one level of the parser's own recursion while it is alive.
  class NestingLevel;

  // The two heights of a subtree: its real nesting, and its height as a
  // tree.
  struct Height {
    int nesting = 0;
    int tree = 0;

    // One level above `a`, or above the higher of `a` and `b`.
    static Height Above(Height a) { return {a.nesting + 1, a.tree + 1}; }
    static Height Above(Height a, Height b) { return Above(Max(a, b)); }
    static Height Max(Height a, Height b) {
      return {std::max(a.nesting, b.nesting), std::max(a.tree, b.tree)};
    }
  };
  static constexpr Height kLeafHeight = {1, 1};


  Parser(const std::vector<Token>& tokens, Err* err);

  // Statements and expressions.
  std::unique_ptr<ParseNode> ParseExpression(int precedence);
  std::unique_ptr<ParseNode> ParseStatement();
  std::unique_ptr<ParseNode> ParseCondition();
  std::unique_ptr<BlockNode> ParseBlock(const Token& begin_token,
                                        BlockNode::ResultKind result_kind);
  std::unique_ptr<ListNode> ParseList(const Token& start_token,
                                      TokenType stop_before,
                                      bool allow_trailing_comma);
  std::unique_ptr<BlockNode> ParseFileBlock();

  // Build the list or block from the nodes pending since `first`, or drop
  // them. Out of line, to keep the recursive frames small.
  [[gnu::noinline]] std::unique_ptr<ListNode> FinishList(
      const Token& begin_token, size_t first, Height height);
  [[gnu::noinline]] std::unique_ptr<BlockNode> FinishBlock(
      const Token& begin_token, BlockNode::ResultKind result_kind, size_t first,
      Height height);
  [[gnu::noinline]] void DropPending(size_t first);

  // Prefix handlers.
  std::unique_ptr<ParseNode> Literal(const Token& token);
  std::unique_ptr<ParseNode> Not(const Token& token);
  std::unique_ptr<ParseNode> Group(const Token& token);
  std::unique_ptr<ParseNode> List(const Token& token);
  std::unique_ptr<ParseNode> Block(const Token& token);
  std::unique_ptr<ParseNode> Name(const Token& token);
  std::unique_ptr<ParseNode> BlockComment(const Token& token);

  // Infix handlers.
  std::unique_ptr<ParseNode> Assignment(std::unique_ptr<ParseNode> left,
                                        const Token& token);
  std::unique_ptr<ParseNode> BinaryOperator(std::unique_ptr<ParseNode> left,
                                            const Token& token);
  std::unique_ptr<ParseNode> DotOperator(std::unique_ptr<ParseNode> left,
                                         const Token& token);
  std::unique_ptr<ParseNode> Subscript(std::unique_ptr<ParseNode> left,
                                       const Token& token);

  // The next token when it has `type`, consumed; otherwise the placeholder,
  // with an error recorded (unless one already is).
  const Token& Consume(TokenType type, const char* error_message);
  const Token& Consume();
  bool Match(TokenType type);
  bool LookAhead(TokenType type) const;
  bool at_end() const { return cur_ >= tokens_.size(); }
  const Token& cur_token() const { return tokens_[cur_]; }
  // The last token that is not a line or suffix comment, if there is one.
  bool has_last_token() const { return last_ < tokens_.size(); }
  const Token& last_token() const { return tokens_[last_]; }
  bool has_error() const;

  // Moves the cursor past line and suffix comments, collecting them for
  // comment attachment: the grammar never sees them.
  void SkipComments();
  static bool IsSkippedComment(TokenType type);

  // Record an error, replacing any earlier one, except that nothing replaces
  // a nesting error: the parse is being abandoned then.
  [[gnu::noinline]] void RecordError(const Token& token,
                                     std::string_view message,
                                     std::string_view help = {});
  [[gnu::noinline]] void RecordError(const ParseNode* node,
                                     std::string_view message,
                                     std::string_view help = {});
  // The message is `before`, the token's text and a closing quote.
  [[gnu::noinline]] void RecordQuotedError(const Token& token,
                                           std::string_view before);
  // At the current token, or at the last one when at the end.
  [[gnu::noinline]] void RecordErrorAtCurrent(std::string_view message,
                                              std::string_view help = {});
  [[gnu::noinline]] void RecordTooDeep(const Token& token);

  [[gnu::noinline]] void RecordTooLong(const Token& token);

  // Ends a successful parse step: stores the height of the subtree it built,
  // or fails with a nesting error at `token` when that is too high.
  template <typename Node>
  std::unique_ptr<Node> Built(std::unique_ptr<Node> node, Height height,
                              const Token& token);
  // The height of the subtree the last parse step returned (0 for none), read
  // right after the step.
  Height TakeHeight();

  // All tokens of the input, comments included; the cursor only ever rests
  // on a token that is not a line or suffix comment (or at the end).
  const std::vector<Token>& tokens_;
  std::vector<Token> line_comment_tokens_;
  std::vector<Token> suffix_comment_tokens_;
  Token invalid_token_;
  Err* err_;
  size_t cur_ = 0;
  size_t last_ = 0;

  // Items and statements of the lists and blocks being parsed, innermost
  // last.
  std::vector<std::unique_ptr<ParseNode>> pending_nodes_;

  int depth_ = 0;
  Height height_;
  bool too_deep_ = false;
};

#endif  // LANG_PARSER_H_
