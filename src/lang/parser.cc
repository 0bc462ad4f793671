/*
 * Turns a token vector into a syntax tree by operator-precedence recursive descent. Comments that
 * stand outside the grammar are set aside as the cursor moves and attached once a whole file has
 * parsed. ParseExpression picks a method from kRules by token type: a prefix method starts an
 * expression and infix methods extend it, calling back for their operands. Each finished node goes
 * through Built, which leaves its height in height_ for the parent to take before anything else is
 * parsed. Failure is shared state: methods record it in err_, and the entry points return null if
 * it is set.
 */
#include "lang/parser.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "lang/comment_attacher.h"
#include "lang/err.h"

namespace {

// Precedences of the infix operators; a higher one binds tighter.
enum Precedence {
  // Callers pass 0 to accept every infix operator, so 0 must stay below all of these. Rows of
  // kRules that have no infix method hold -1, which is below even that.
  kPrecedenceAssignment = 1,
  kPrecedenceOr = 2,
  kPrecedenceAnd = 3,
  kPrecedenceEquality = 4,
  kPrecedenceRelation = 5,
  // BinaryOperator asks for its right operand at its own level plus one. For a sum that is 7,
  // which still lets "[" at 8 and "." at 9 through, so "a + b[0]" adds the subscripted value.
  kPrecedenceSum = 6,
  // "!" takes its operand at this level, so that it covers "[" and ".".
  kPrecedenceCall = 8,
  kPrecedenceDot = 9,
};

// A null node counts as no assignment, because ParseCondition passes its test expression here even
// when parsing it failed.
bool IsAssignment(const ParseNode* node) {
  const BinaryNode* binary = node ? node->AsBinary() : nullptr;
  if (!binary) return false;
  TokenType type = binary->op().type();
  return type == TokenType::ASSIGN || type == TokenType::PLUS_ASSIGN ||
         type == TokenType::MINUS_ASSIGN;
}

}  // namespace

// clang-format off
const Parser::ParseRule Parser::kRules[] = {
    {nullptr, nullptr, -1},                                  // INVALID
    {&Parser::Literal, nullptr, -1},                         // INTEGER
    {&Parser::Literal, nullptr, -1},                         // STRING
    {&Parser::Literal, nullptr, -1},                         // TRUE_LITERAL
    {&Parser::Literal, nullptr, -1},                         // FALSE_LITERAL
    {nullptr, &Parser::Assignment, kPrecedenceAssignment},   // ASSIGN
    {nullptr, &Parser::BinaryOperator, kPrecedenceSum},      // PLUS
    {nullptr, &Parser::BinaryOperator, kPrecedenceSum},      // MINUS
    {nullptr, &Parser::Assignment, kPrecedenceAssignment},   // PLUS_ASSIGN
    {nullptr, &Parser::Assignment, kPrecedenceAssignment},   // MINUS_ASSIGN
    {nullptr, &Parser::BinaryOperator, kPrecedenceEquality}, // EQUAL
    {nullptr, &Parser::BinaryOperator, kPrecedenceEquality}, // NOT_EQUAL
    {nullptr, &Parser::BinaryOperator, kPrecedenceRelation}, // LESS_EQUAL
    {nullptr, &Parser::BinaryOperator, kPrecedenceRelation}, // GREATER_EQUAL
    {nullptr, &Parser::BinaryOperator, kPrecedenceRelation}, // LESS
    {nullptr, &Parser::BinaryOperator, kPrecedenceRelation}, // GREATER
    {nullptr, &Parser::BinaryOperator, kPrecedenceAnd},      // AND
    {nullptr, &Parser::BinaryOperator, kPrecedenceOr},       // OR
    {&Parser::Not, nullptr, -1},                             // NOT
    {nullptr, &Parser::DotOperator, kPrecedenceDot},         // DOT
    {&Parser::Group, nullptr, -1},                           // LEFT_PAREN
    {nullptr, nullptr, -1},                                  // RIGHT_PAREN
    {&Parser::List, &Parser::Subscript, kPrecedenceCall},    // LEFT_BRACKET
    {nullptr, nullptr, -1},                                  // RIGHT_BRACKET
    {&Parser::Block, nullptr, -1},                           // LEFT_BRACE
    {nullptr, nullptr, -1},                                  // RIGHT_BRACE
    {nullptr, nullptr, -1},                                  // IF
    {nullptr, nullptr, -1},                                  // ELSE
    {&Parser::Name, nullptr, -1},                            // IDENTIFIER
    {nullptr, nullptr, -1},                                  // COMMA
    {nullptr, nullptr, -1},                                  // UNCLASSIFIED_COMMENT
    {nullptr, nullptr, -1},                                  // LINE_COMMENT
    {nullptr, nullptr, -1},                                  // SUFFIX_COMMENT
    {&Parser::BlockComment, nullptr, -1},                    // BLOCK_COMMENT
};
// clang-format on

class Parser::NestingLevel {
 public:
  // Counts entries into ParseExpression and ParseStatement that are still open. Doing it in a
  // constructor and destructor keeps depth_ right on the many early returns.
  explicit NestingLevel(Parser* parser) : parser_(parser) { ++parser_->depth_; }
  ~NestingLevel() { --parser_->depth_; }
  // A copy would lower depth_ a second time when destroyed.
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

  // The level being entered is already counted, so exactly kMaxNestingDepth levels pass and the
  // next one fails.
  bool too_deep() const { return parser_->depth_ > kMaxNestingDepth; }

 private:
  Parser* parser_;
};

Parser::Parser(const std::vector<Token>& tokens, Err* err)
    : tokens_(tokens), err_(err) {
  // This compares the number of rows, not their order. Rows are looked up by the numeric value of
  // the token type, so a new type needs its row at the same position as its enumerator.
  static_assert(std::size(kRules) == static_cast<size_t>(TokenType::NUM_TYPES),
                "one parse rule per token type");
  // Find the last token that is not a line or suffix comment, for errors about input that ends too
  // early. With no such token, last_ keeps the size of the vector, which is no valid index.
  last_ = tokens_.size();
  for (size_t i = tokens_.size(); i > 0; --i) {
    if (!IsSkippedComment(tokens_[i - 1].type())) {
      last_ = i - 1;
      break;
    }
  }
  // Together with the skip in Consume(), this keeps cur_ on a token the grammar handles or at the
  // end, so no parse method has to expect these comments.
  SkipComments();
}

// Moves past a whole run of line and suffix comments, collecting them in source order for
// AttachComments. It must handle the same types as IsSkippedComment, which decides when Consume()
// calls it.
void Parser::SkipComments() {
  for (; cur_ < tokens_.size(); ++cur_) {
    const Token& token = tokens_[cur_];
    if (token.type() == TokenType::LINE_COMMENT)
      line_comment_tokens_.push_back(token);
    else if (token.type() == TokenType::SUFFIX_COMMENT)
      suffix_comment_tokens_.push_back(token);
    else
      break;
  }
}

// static
bool Parser::IsSkippedComment(TokenType type) {
  // Block comments are left out on purpose: they stay in the token stream and become nodes among
  // statements and list items.
  return type == TokenType::LINE_COMMENT || type == TokenType::SUFFIX_COMMENT;
}

// static
std::unique_ptr<BlockNode> Parser::ParseFile(const std::vector<Token>& tokens,
                                             Err* err) {
  Parser p(tokens, err);
  return p.ParseFileBlock();
}

// static
std::unique_ptr<ParseNode> Parser::ParseSingleExpression(
    const std::vector<Token>& tokens, Err* err) {
  Parser p(tokens, err);
  // An empty input gives null here and no error, so null alone does not tell the caller that
  // parsing failed.
  std::unique_ptr<ParseNode> expr = p.ParseExpression(0);
  // Tokens left over after an earlier error are expected; without the has_error() test this
  // message would replace the more exact one.
  if (!p.at_end() && !p.has_error())
    p.RecordError(p.cur_token(), "Trailing garbage");
  if (p.has_error()) return nullptr;
  return expr;
}

std::unique_ptr<BlockNode> Parser::ParseFileBlock() {
  // The file block is made directly rather than through Built, so the height limits apply to each
  // top-level statement and not to their number.
  auto file = std::make_unique<BlockNode>(BlockNode::ResultKind::InPlace);
  while (!at_end()) {
    std::unique_ptr<ParseNode> statement = ParseStatement();
    if (!statement) break;
    file->append_statement(std::move(statement));
  }
  if (!at_end() && !has_error())
    RecordError(cur_token(), "Unexpected here, should be newline.");
  // A statement can come back non-null although an error was recorded inside it, as with an
  // assignment whose value lacks its closing bracket. The error state decides here, not the nodes
  // gathered.
  if (has_error()) return nullptr;
  AttachComments(file.get(), line_comment_tokens_, suffix_comment_tokens_);
  return file;
}

bool Parser::has_error() const { return err_->has_error(); }

// The error helpers build their Err in a frame of their own, so that the
// frames of the recursive descent stay small and deep input stays far from
// the end of the stack.

void Parser::RecordError(const Token& token, std::string_view message,
                         std::string_view help) {
  // A later error replaces an earlier one until too_deep_ is set. From then on the message is
  // frozen, so that methods unwinding from the limit cannot overwrite it with complaints about
  // missing operands.
  if (!too_deep_) *err_ = Err(token, std::string(message), std::string(help));
}

void Parser::RecordError(const ParseNode* node, std::string_view message,
                         std::string_view help) {
  if (!too_deep_) *err_ = Err(node, std::string(message), std::string(help));
}

void Parser::RecordQuotedError(const Token& token, std::string_view before) {
  // The closing quote is added here, so the text passed in has to end with the opening one.
  RecordError(token, std::string(before) + std::string(token.value()) + "'");
}

void Parser::RecordErrorAtCurrent(std::string_view message,
                                  std::string_view help) {
  // Use the best place there is: the current token, else the last real token when input has run
  // out, else an empty location when there was no real token at all.
  if (!at_end()) {
    RecordError(cur_token(), message, help);
  } else if (has_last_token()) {
    RecordError(last_token(), message, help);
  } else if (!too_deep_) {
    *err_ = Err(Location(), std::string(message), std::string(help));
  }
}

void Parser::RecordTooDeep(const Token& token) {
  RecordError(token, "Nesting too deep.",
              "Expressions, lists, blocks and conditions may nest at most " +
                  std::to_string(kMaxNestingDepth) +
                  " levels deep.\nSplit this up, for example with temporary "
                  "variables.");
  // Set this after recording, since RecordError does nothing once it is true. It also makes
  // ParseExpression and ParseStatement return null at once, which abandons the parse.
  too_deep_ = true;
}

void Parser::RecordTooLong(const Token& token) {
  RecordError(token, "Chain too long.",
              "A tree of expressions, lists, blocks and conditions may be at "
              "most " +
                  std::to_string(kMaxTreeHeight) +
                  " levels tall, and each link\nof a chain such as \"a + b "
                  "+ c\" or \"else if\" adds a level.\nSplit this up, for "
                  "example with temporary variables.");
  too_deep_ = true;
}

template <typename Node>
std::unique_ptr<Node> Parser::Built(std::unique_ptr<Node> node, Height height,
                                    const Token& token) {
  // Counting open levels is not enough to bound the finished tree. A call with arguments enters
  // ParseExpression once more for an item but adds both a list node and a function node, so the
  // height is checked again from the bottom up.
  if (height.nesting > kMaxNestingDepth || height.tree > kMaxTreeHeight) {
    if (!too_deep_) {
      if (height.nesting > kMaxNestingDepth)
        RecordTooDeep(token);
      else
        RecordTooLong(token);
    }
    // The node is freed on return, so its height must not reach the parent.
    height_ = Height();
    return nullptr;
  }
  height_ = height;
  return node;
}

// Reads the height of the node just built and clears it. Call this before parsing the next
// operand, because ParseExpression, ParseStatement and ParseBlock all reset height_ on entry.
Parser::Height Parser::TakeHeight() {
  Height height = height_;
  height_ = Height();
  return height;
}

bool Parser::LookAhead(TokenType type) const {
  return !at_end() && cur_token().type() == type;
}

bool Parser::Match(TokenType type) {
  if (!LookAhead(type)) return false;
  Consume();
  return true;
}

// The caller must know that a token is left. The reference returned points into tokens_, so it
// stays good while further tokens are consumed, and methods hold on to it for later errors and
// nodes.
const Token& Parser::Consume() {
  const Token& token = tokens_[cur_++];
  if (cur_ < tokens_.size() && IsSkippedComment(tokens_[cur_].type()))
    SkipComments();
  return token;
}

const Token& Parser::Consume(TokenType type, const char* error_message) {
  if (has_error()) {
    // Keep moving so that callers that go on after an error still advance.
    if (!at_end()) Consume();
    return invalid_token_;
  }
  if (at_end()) {
    RecordErrorAtCurrent(error_message, "I hit EOF instead.");
    return invalid_token_;
  }
  // A token of the wrong type is reported but not consumed.
  if (cur_token().type() == type) return Consume();
  RecordError(cur_token(), error_message);
  return invalid_token_;
}

// The argument is the lowest operator level this call may take. In "a + b == c" the sum asks for
// level 7, reads b and stops at "==" (4 is below 7); the outer loop then takes "==" with "a + b"
// as its left side.
std::unique_ptr<ParseNode> Parser::ParseExpression(int precedence) {
  height_ = Height();
  // Running out of tokens gives null without an error, so that the calling method can record one
  // that names what it was waiting for.
  if (at_end() || too_deep_) return nullptr;
  NestingLevel level(this);
  if (level.too_deep()) {
    RecordTooDeep(cur_token());
    return nullptr;
  }

  const Token& token = Consume();
  PrefixFunc prefix = kRules[static_cast<size_t>(token.type())].prefix;
  if (!prefix) {
    RecordQuotedError(token, "Unexpected token '");
    return nullptr;
  }
  std::unique_ptr<ParseNode> left = (this->*prefix)(token);
  // The node may be incomplete at this point; callers have to test has_error() before relying on
  // it.
  if (has_error()) return left;

  while (!at_end()) {
    const Token& next = cur_token();
    TokenType type = next.type();
    // These tokens belong to whatever follows the expression. Statements need no separator: in "a
    // = 1 b = 2" the identifier b ends the first value and then starts the next statement.
    if (type == TokenType::LEFT_BRACE || type == TokenType::RIGHT_BRACE ||
        type == TokenType::IF || type == TokenType::ELSE ||
        type == TokenType::IDENTIFIER) {
      break;
    }
    const ParseRule& rule = kRules[static_cast<size_t>(type)];
    // Callers pass 0 or more and rows without an infix method hold -1, so rule.infix is not null
    // past this test.
    if (rule.precedence < precedence) break;
    const Token& op = Consume();
    left = (this->*rule.infix)(std::move(left), op);
    if (has_error()) return left;
  }
  return left;
}

std::unique_ptr<ParseNode> Parser::Literal(const Token& token) {
  return Built(std::make_unique<LiteralNode>(token), kLeafHeight, token);
}

std::unique_ptr<ParseNode> Parser::Not(const Token& token) {
  // In "!a == b" the operand stops after a, as equality (4) is below this level (8), giving "(!a)
  // == b". In "!a.b" the dot is taken first.
  std::unique_ptr<ParseNode> operand = ParseExpression(kPrecedenceCall);
  Height operand_height = TakeHeight();
  if (has_error()) return nullptr;
  if (!operand) {
    RecordError(token, "Expected right-hand side for '!'.");
    return nullptr;
  }
  auto unary = std::make_unique<UnaryNode>();
  unary->set_op(token);
  unary->set_operand(std::move(operand));
  return Built(std::move(unary), Height::Above(operand_height), token);
}

std::unique_ptr<ParseNode> Parser::Group(const Token& token) {
  // Level 0 starts afresh inside the parentheses, so any operator may appear there whatever level
  // surrounds them.
  std::unique_ptr<ParseNode> expr = ParseExpression(0);
  Height height = TakeHeight();
  if (has_error()) return nullptr;
  Consume(TokenType::RIGHT_PAREN, "Expected ')'");
  // Parentheses make no node of their own.
  return Built(std::move(expr), height, token);
}

std::unique_ptr<ParseNode> Parser::List(const Token& token) {
  std::unique_ptr<ListNode> list =
      ParseList(token, TokenType::RIGHT_BRACKET, true);
  Height height = TakeHeight();
  if (!has_error() && !at_end())
    Consume(TokenType::RIGHT_BRACKET, "Expected ']'");
  // TakeHeight cleared this; put it back, since the caller reads the height of the list from here.
  height_ = height;
  return list;
}

std::unique_ptr<ParseNode> Parser::Block(const Token& token) {
  return ParseBlock(token, BlockNode::ResultKind::ScopeValue);
}

// Calls are recognised here and not through an infix rule, as "(" has none. So just a plain name
// can be called, and "a.b()" fails in DotOperator, which receives a function node where it wants
// an identifier.
std::unique_ptr<ParseNode> Parser::Name(const Token& token) {
  if (!LookAhead(TokenType::LEFT_PAREN))
    return Built(std::make_unique<IdentifierNode>(token), kLeafHeight, token);

  auto func = std::make_unique<FunctionNode>();
  func->set_function(token);
  const Token& paren = Consume();
  std::unique_ptr<ListNode> args;
  Height height;
  if (Match(TokenType::RIGHT_PAREN)) {
    // Without arguments the list has no tokens of its own; the called name
    // stands in for both ends so the list still has a place.
    args = std::make_unique<ListNode>();
    args->set_begin_token(token);
    args->set_end(std::make_unique<EndNode>(token));
    // Such a list holds nothing but its end node, the same height FinishList works out for a list
    // without items.
    height = Height::Above(kLeafHeight);
  } else {
    args = ParseList(paren, TokenType::RIGHT_PAREN, false);
    height = TakeHeight();
    if (has_error()) return nullptr;
    Consume(TokenType::RIGHT_PAREN, "Expected ')' after call");
  }
  func->set_args(std::move(args));

  if (LookAhead(TokenType::LEFT_BRACE)) {
    const Token& brace = Consume();
    std::unique_ptr<BlockNode> block =
        ParseBlock(brace, BlockNode::ResultKind::InPlace);
    // Arguments and block are both children of the function node, so the taller one counts, and
    // one level is added once below.
    height = Height::Max(height, TakeHeight());
    if (has_error()) return nullptr;
    func->set_block(std::move(block));
  }
  return Built(std::move(func), Height::Above(height), token);
}

std::unique_ptr<ParseNode> Parser::BlockComment(const Token& token) {
  return Built(std::make_unique<BlockCommentNode>(token), kLeafHeight, token);
}

std::unique_ptr<ParseNode> Parser::Assignment(std::unique_ptr<ParseNode> left,
                                              const Token& token) {
  Height left_height = TakeHeight();
  // The left side is not null in any infix method: a prefix or infix method returns null only with
  // an error recorded, and ParseExpression stops on that before going further.
  if (!left->AsIdentifier() && !left->AsAccessor()) {
    RecordError(left.get(),
                "The left-hand side of an assignment must be an identifier, "
                "scope access, or array access.");
    return nullptr;
  }
  // One level below the assignment itself, so that "a = b = c" nests to the
  // right.
  std::unique_ptr<ParseNode> value = ParseExpression(kPrecedenceAssignment);
  Height right_height = TakeHeight();
  if (!value) {
    if (!has_error())
      RecordError(token, "Expected right-hand side for assignment.");
    return nullptr;
  }
  auto assign = std::make_unique<BinaryNode>();
  assign->set_op(token);
  assign->set_left(std::move(left));
  assign->set_right(std::move(value));
  return Built(std::move(assign), Height::Above(left_height, right_height),
               token);
}

std::unique_ptr<ParseNode> Parser::BinaryOperator(
    std::unique_ptr<ParseNode> left, const Token& token) {
  // Take this before the right operand is parsed, which overwrites height_.
  Height left_height = TakeHeight();
  // One above the operator's own precedence, so that operators of equal
  // precedence group to the left.
  std::unique_ptr<ParseNode> right =
      ParseExpression(kRules[static_cast<size_t>(token.type())].precedence + 1);
  Height right_height = TakeHeight();
  if (!right) {
    if (!has_error()) {
      RecordQuotedError(token, "Expected right-hand side for '");
    }
    return nullptr;
  }
  auto binary = std::make_unique<BinaryNode>();
  binary->set_op(token);
  binary->set_left(std::move(left));
  binary->set_right(std::move(right));
  // A long chain such as "a + b + c + ..." nests to the left without any
  // recursion here: the left operand is the chain so far, one link shorter,
  // which makes the tree taller but is no deeper nesting.
  Height height = Height::Above(left_height, right_height);
  // With leaves at nesting n, "a + b" has n + 1, and adding "+ c" gives the larger of n + 1 and n
  // + 1, so nesting stands still while the tree height grows with each link.
  height.nesting = std::max(left_height.nesting, right_height.nesting + 1);
  return Built(std::move(binary), height, token);
}

std::unique_ptr<ParseNode> Parser::DotOperator(std::unique_ptr<ParseNode> left,
                                               const Token& token) {
  const IdentifierNode* left_identifier = left->AsIdentifier();
  if (!left_identifier) {
    RecordError(
        left.get(), "May only use \".\" for identifiers.",
        "The thing on the left hand side of the dot must be an identifier\n"
        "and not an expression. If you need this, you'll have to assign the\n"
        "value to a temporary first. Sorry.");
    return nullptr;
  }
  // At this level a further dot goes to the right operand, so "a.b.c" hands back an accessor and
  // is refused. A "[" is below it, so in "a.b[0]" the subscript meets the finished accessor and is
  // refused there.
  std::unique_ptr<ParseNode> right = ParseExpression(kPrecedenceDot);
  if (!right || !right->AsIdentifier()) {
    RecordError(
        token, "Expected identifier for right-hand-side of \".\"",
        "Good: a.cookies\nBad: a.42\nLooks good but still bad: a.cookies()");
    return nullptr;
  }
  auto accessor = std::make_unique<AccessorNode>();
  accessor->set_base(left_identifier->token());
  // The cast relies on the AsIdentifier test above. Ownership passes straight from one pointer to
  // the other.
  accessor->set_member(std::unique_ptr<IdentifierNode>(
      static_cast<IdentifierNode*>(right.release())));
  return Built(std::move(accessor), Height::Above(kLeafHeight), token);
}

std::unique_ptr<ParseNode> Parser::Subscript(std::unique_ptr<ParseNode> left,
                                             const Token& token) {
  const IdentifierNode* left_identifier = left->AsIdentifier();
  if (!left_identifier) {
    RecordError(
        left.get(), "May only subscript identifiers.",
        "The thing on the left hand side of the [] must be an identifier\n"
        "and not an expression. If you need this, you'll have to assign the\n"
        "value to a temporary before subscripting. Sorry.");
    return nullptr;
  }
  std::unique_ptr<ParseNode> index = ParseExpression(0);
  Height index_height = TakeHeight();
  // There is no early return for a failed or null index: this call records an error or keeps the
  // one there is, and the accessor built around it is discarded with the parse.
  Consume(TokenType::RIGHT_BRACKET, "Expecting ']' after subscript.");
  auto accessor = std::make_unique<AccessorNode>();
  accessor->set_base(left_identifier->token());
  accessor->set_subscript(std::move(index));
  return Built(std::move(accessor), Height::Above(index_height), token);
}

// Items and statements gather on one stack shared by every open list and
// block, and move into their node when it closes: each node then allocates
// its contents once, and the recursive frames hold no node of their own.

std::unique_ptr<ListNode> Parser::ParseList(const Token& start_token,
                                            TokenType stop_before,
                                            bool allow_trailing_comma) {
  // Everything from this index up belongs to this list. Nested lists and blocks push above it and
  // must shrink the stack back to their own start before returning, or their nodes would end up in
  // this one.
  const size_t first = pending_nodes_.size();
  bool just_got_comma = false;
  bool need_separator = false;
  Height height = kLeafHeight;  // The end node.
  while (true) {
    if (LookAhead(stop_before)) {
      // "[a, ]" is accepted, while "f(a, )" is an error.
      if (just_got_comma && !allow_trailing_comma) {
        RecordError(cur_token(), "Trailing comma");
        break;
      }
      return FinishList(start_token, first, height);
    }
    if (need_separator && !just_got_comma) {
      RecordErrorAtCurrent("Expected comma between items.");
      break;
    }
    // Above assignment, so that an assignment cannot be an item.
    pending_nodes_.push_back(ParseExpression(kPrecedenceOr));
    height = Height::Max(height, TakeHeight());
    if (has_error()) break;
    // This also catches the null item pushed when input ends right after a comma, before it is
    // dereferenced below.
    if (at_end()) {
      RecordError(last_token(), "Unexpected end of file in list.");
      break;
    }
    if (pending_nodes_.back()->AsBlockComment()) {
      // A comment standing between list items needs no comma after it.
      need_separator = true;
      // In a bracketed list this acts as if a comma had been read, so an item or the closing
      // bracket may come next. In call arguments it is false, so the closing parenthesis has to
      // follow.
      just_got_comma = allow_trailing_comma;
      continue;
    }
    need_separator = true;
    just_got_comma = Match(TokenType::COMMA);
  }
  DropPending(first);
  return nullptr;
}

// Call this with the cursor on the closing token, which becomes the end node. The items are moved
// out first, so the resize drops just empty pointers.
std::unique_ptr<ListNode> Parser::FinishList(const Token& begin_token,
                                             size_t first, Height height) {
  auto list = std::make_unique<ListNode>();
  list->set_begin_token(begin_token);
  auto& contents = list->contents_mutable();
  contents.reserve(pending_nodes_.size() - first);
  for (size_t i = first; i < pending_nodes_.size(); ++i)
    contents.push_back(std::move(pending_nodes_[i]));
  pending_nodes_.resize(first);
  // The closing token stays for the caller to consume.
  list->set_end(std::make_unique<EndNode>(cur_token()));
  return Built(std::move(list), Height::Above(height), begin_token);
}

std::unique_ptr<BlockNode> Parser::ParseBlock(
    const Token& begin_token, BlockNode::ResultKind result_kind) {
  height_ = Height();
  // ParseCondition calls this even after a failed Consume, when the token passed in is merely a
  // placeholder.
  if (has_error()) return nullptr;
  const size_t first = pending_nodes_.size();
  Height height = kLeafHeight;  // The end node.
  while (!LookAhead(TokenType::RIGHT_BRACE)) {
    pending_nodes_.push_back(ParseStatement());
    // An unclosed block ends here too: at the end of the tokens ParseStatement records an error
    // and returns null, so the loop cannot run on.
    if (!pending_nodes_.back()) {
      DropPending(first);
      return nullptr;
    }
    height = Height::Max(height, TakeHeight());
  }
  return FinishBlock(begin_token, result_kind, first, height);
}

std::unique_ptr<BlockNode> Parser::FinishBlock(
    const Token& begin_token, BlockNode::ResultKind result_kind, size_t first,
    Height height) {
  auto block = std::make_unique<BlockNode>(result_kind);
  block->set_begin_token(begin_token);
  for (size_t i = first; i < pending_nodes_.size(); ++i)
    block->append_statement(std::move(pending_nodes_[i]));
  pending_nodes_.resize(first);
  // Unlike FinishList, this consumes the closing brace itself, so callers must not look for it
  // again.
  block->set_end(std::make_unique<EndNode>(Consume()));
  return Built(std::move(block), Height::Above(height), begin_token);
}

void Parser::DropPending(size_t first) {
  // Frees the nodes of the list or block that failed and leaves those of the enclosing ones alone.
  pending_nodes_.resize(first);
  height_ = Height();
}

std::unique_ptr<ParseNode> Parser::ParseStatement() {
  height_ = Height();
  if (too_deep_) return nullptr;
  // A block attached to a call uses two levels per nesting, one here and one in ParseExpression; a
  // block of an "if" uses one.
  NestingLevel level(this);
  if (level.too_deep()) {
    // Only a block can ask for a statement at the end of the tokens.
    RecordTooDeep(at_end() ? last_token() : cur_token());
    return nullptr;
  }

  // Handled before the expression path, which would reject a comment node as neither a call nor an
  // assignment.
  if (LookAhead(TokenType::BLOCK_COMMENT)) {
    const Token& token = Consume();
    return Built(std::make_unique<BlockCommentNode>(token), kLeafHeight,
                 token);
  }
  if (LookAhead(TokenType::IF)) return ParseCondition();

  std::unique_ptr<ParseNode> statement = ParseExpression(0);
  // The test looks at the topmost node, so "f() + 1" is refused although it contains a call.
  if (statement && (statement->AsFunction() || IsAssignment(statement.get())))
    return statement;
  if (!has_error())
    RecordErrorAtCurrent("Expecting assignment or function call.");
  height_ = Height();
  return nullptr;
}

std::unique_ptr<ParseNode> Parser::ParseCondition() {
  // An "else if" chain is read in this one loop, not one call per branch:
  // its branches follow each other and nest only in the tree, where each is
  // the "else" of the one before.
  struct Branch {
    std::unique_ptr<ConditionNode> node;
    Height height;  // Of the condition and the blocks, not of what follows.
    // Points into tokens_ once the parse is free of errors, so it outlives the loop round that set
    // it.
    const Token* if_token;
  };
  std::vector<Branch> branches;
  for (;;) {
    auto condition = std::make_unique<ConditionNode>();
    // The steps below do not stop at the first error. Consume then skips a token and ParseBlock
    // returns null, and the check after the loop throws all branches away.
    const Token& if_token = Consume(TokenType::IF, "Expected 'if'");
    condition->set_if_token(if_token);
    Consume(TokenType::LEFT_PAREN, "Expected '(' after 'if'.");
    std::unique_ptr<ParseNode> test = ParseExpression(0);
    Height height = TakeHeight();
    if (IsAssignment(test.get()))
      RecordError(test.get(), "Assignment not allowed in 'if'.");
    condition->set_condition(std::move(test));
    Consume(TokenType::RIGHT_PAREN, "Expected ')' after condition of 'if'.");
    const Token& brace =
        Consume(TokenType::LEFT_BRACE, "Expected '{' to start 'if' block.");
    condition->set_if_true(ParseBlock(brace, BlockNode::ResultKind::InPlace));
    height = Height::Max(height, TakeHeight());
    bool chained = false;
    if (Match(TokenType::ELSE)) {
      if (LookAhead(TokenType::IF)) {
        // Read on after an error too, as for any statement, unless the
        // parse is being abandoned.
        if (too_deep_) {
          height_ = Height();
          return nullptr;
        }
        chained = true;
      } else if (LookAhead(TokenType::LEFT_BRACE)) {
        const Token& else_brace = Consume();
        condition->set_if_false(
            ParseBlock(else_brace, BlockNode::ResultKind::InPlace));
        height = Height::Max(height, TakeHeight());
      } else {
        RecordErrorAtCurrent("Expected '{' or 'if' after 'else'.");
        height_ = Height();
        return nullptr;
      }
    }
    // The first branch stands as many levels above this one as there are
    // branches before it: refuse the chain as soon as it is too tall.
    if (!has_error() &&
        static_cast<int>(branches.size()) + 1 + height.tree > kMaxTreeHeight) {
      RecordTooLong(if_token);
      height_ = Height();
      return nullptr;
    }
    branches.push_back({std::move(condition), height, &if_token});
    if (!chained) break;
  }
  if (has_error()) {
    height_ = Height();
    return nullptr;
  }

  // Link the branches from the last one up, each the "else" of the one
  // before it.
  std::unique_ptr<ParseNode> chain;
  Height chain_height;
  for (size_t i = branches.size(); i > 0; --i) {
    Branch& branch = branches[i - 1];
    Height height = Height::Above(branch.height, chain_height);
    // A following branch is no deeper nesting than this one.
    height.nesting =
        std::max(branch.height.nesting + 1, chain_height.nesting);
    // The last branch has nothing to link and keeps the plain "else" block it may have been given
    // in the loop above.
    if (chain) branch.node->set_if_false(std::move(chain));
    chain = Built(std::move(branch.node), height, *branch.if_token);
    if (!chain) return nullptr;
    chain_height = TakeHeight();
  }
  // The loop took the height after each link; the caller expects that of the whole chain here.
  height_ = chain_height;
  return chain;
}
