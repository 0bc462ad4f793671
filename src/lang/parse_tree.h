#ifndef LANG_PARSE_TREE_H_
#define LANG_PARSE_TREE_H_

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/token.h"
#include "lang/value.h"

class GenericValue;
class Scope;

class AccessorNode;
class BinaryNode;
class BlockCommentNode;
class BlockNode;
class ConditionNode;
class EndNode;
class FunctionNode;
class IdentifierNode;
class ListNode;
class LiteralNode;
class UnaryNode;

// Comments attached to a node, each list in source order.
class NodeComments {
 public:
  NodeComments();
  virtual ~NodeComments();

  NodeComments(const NodeComments&) = delete;
  NodeComments& operator=(const NodeComments&) = delete;

  // Comment lines before the node (before the closing token on an EndNode).
  const std::vector<Token>& before() const { return before_; }
  void append_before(const Token& c) { before_.push_back(c); }

  // Comments at the end of the node's last line.
  const std::vector<Token>& suffix() const { return suffix_; }
  void append_suffix(const Token& c) { suffix_.push_back(c); }
  // Suffix comments are collected back to front; this restores source order.
  void ReverseSuffix();

  // Comment lines after the node (only on a file's block).
  const std::vector<Token>& after() const { return after_; }
  void append_after(const Token& c) { after_.push_back(c); }

 private:
  std::vector<Token> before_;
  std::vector<Token> suffix_;
  std::vector<Token> after_;
};

// Base of the eleven kinds of parse node. A node owns its children; the tree
// is read-only once the parser returns it (only the formatter changes a tree
// of its own), so it may be read from several threads at once.
class ParseNode {
 public:
  ParseNode();
  virtual ~ParseNode();

  ParseNode(const ParseNode&) = delete;
  ParseNode& operator=(const ParseNode&) = delete;

  // The node as the named kind, or null when it is another kind.
  virtual const AccessorNode* AsAccessor() const;
  virtual const BinaryNode* AsBinary() const;
  virtual const BlockCommentNode* AsBlockComment() const;
  virtual const BlockNode* AsBlock() const;
  virtual const ConditionNode* AsCondition() const;
  virtual const EndNode* AsEnd() const;
  virtual const FunctionNode* AsFunction() const;
  virtual const IdentifierNode* AsIdentifier() const;
  virtual const ListNode* AsList() const;
  virtual const LiteralNode* AsLiteral() const;
  virtual const UnaryNode* AsUnary() const;

  // The stretch of source the node covers.
  virtual LocationRange Range() const = 0;

  // An error placed at the node's own token (or its range, per kind).
  virtual Err MakeError(const std::string& message,
                        const std::string& help = std::string()) const = 0;

  // The node and its children as a dictionary for the parse-tree dumps.
  virtual GenericValue ToJson() const = 0;

  // Runs the node in `scope`: statements change the scope, expressions yield
  // their value. On failure sets `err` (which must be empty on entry) and
  // returns none; callers stop at the first error.
  virtual Value Evaluate(Scope* scope, Err* err) const = 0;

  // Null while no comment is attached.
  const NodeComments* comments() const { return comments_.get(); }
  // Creates the comments on first use.
  NodeComments* comments_mutable();

 private:
  std::unique_ptr<NodeComments> comments_;
};

// "a[b]" (subscript) or "a.b" (member).
class AccessorNode : public ParseNode {
 public:
  AccessorNode();
  ~AccessorNode() override;

  const AccessorNode* AsAccessor() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  // The identifier before "[" or ".".
  const Token& base() const { return base_; }
  void set_base(const Token& t) { base_ = t; }

  // The expression in brackets; null for a member access.
  const ParseNode* subscript() const { return subscript_.get(); }
  void set_subscript(std::unique_ptr<ParseNode> s) {
    subscript_ = std::move(s);
  }

  // The identifier after "."; null for a subscript.
  const IdentifierNode* member() const { return member_.get(); }
  void set_member(std::unique_ptr<IdentifierNode> i);

  // Evaluates the subscript as an index into a list of `size` elements.
  // False with `err` set (over the subscript) when it is not an integer or
  // out of range.
  bool ResolveListIndex(Scope* scope, uint64_t size, uint64_t* index,
                        Err* err) const;

 private:
  Token base_;
  std::unique_ptr<ParseNode> subscript_;
  std::unique_ptr<IdentifierNode> member_;
};

// An assignment or a binary operator.
class BinaryNode : public ParseNode {
 public:
  BinaryNode();
  ~BinaryNode() override;

  const BinaryNode* AsBinary() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  const ParseNode* left() const { return left_.get(); }
  void set_left(std::unique_ptr<ParseNode> left) { left_ = std::move(left); }

  const Token& op() const { return op_; }
  void set_op(const Token& t) { op_ = t; }

  const ParseNode* right() const { return right_.get(); }
  void set_right(std::unique_ptr<ParseNode> right) {
    right_ = std::move(right);
  }

 private:
  std::unique_ptr<ParseNode> left_;
  Token op_;
  std::unique_ptr<ParseNode> right_;
};

// A comment standing as a statement or list item of its own.
class BlockCommentNode : public ParseNode {
 public:
  BlockCommentNode();
  explicit BlockCommentNode(const Token& comment);
  ~BlockCommentNode() override;

  const BlockCommentNode* AsBlockComment() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  const Token& comment() const { return comment_; }
  void set_comment(const Token& t) { comment_ = t; }

 private:
  Token comment_;
};

// A list of statements: a whole file, "{ }" after a call or in a condition,
// or a scope literal.
class BlockNode : public ParseNode {
 public:
  // What evaluating the block yields.
  enum class ResultKind : int32_t {
    ScopeValue = 0,  // Runs in a new scope, which is the result.
    InPlace = 1,     // Runs in the given scope; yields none.
  };

  explicit BlockNode(ResultKind result_kind);
  ~BlockNode() override;

  const BlockNode* AsBlock() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  ResultKind result_kind() const { return result_kind_; }

  // "{"; unset for the block of a whole file.
  const Token& begin_token() const { return begin_token_; }
  void set_begin_token(const Token& t) { begin_token_ = t; }

  // Holds "}"; null for the block of a whole file.
  const EndNode* end() const { return end_.get(); }
  void set_end(std::unique_ptr<EndNode> e);

  const std::vector<std::unique_ptr<ParseNode>>& statements() const {
    return statements_;
  }
  void append_statement(std::unique_ptr<ParseNode> s) {
    statements_.push_back(std::move(s));
  }

 private:
  ResultKind result_kind_;
  Token begin_token_;
  std::unique_ptr<EndNode> end_;
  std::vector<std::unique_ptr<ParseNode>> statements_;
};

// "if (condition) { } else ...".
class ConditionNode : public ParseNode {
 public:
  ConditionNode();
  ~ConditionNode() override;

  const ConditionNode* AsCondition() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  const Token& if_token() const { return if_token_; }
  void set_if_token(const Token& t) { if_token_ = t; }

  const ParseNode* condition() const { return condition_.get(); }
  void set_condition(std::unique_ptr<ParseNode> c) {
    condition_ = std::move(c);
  }

  const BlockNode* if_true() const { return if_true_.get(); }
  void set_if_true(std::unique_ptr<BlockNode> t);

  // A BlockNode for "else { }", a ConditionNode for "else if", else null.
  const ParseNode* if_false() const { return if_false_.get(); }
  void set_if_false(std::unique_ptr<ParseNode> f) { if_false_ = std::move(f); }

 private:
  Token if_token_;
  std::unique_ptr<ParseNode> condition_;
  std::unique_ptr<BlockNode> if_true_;
  std::unique_ptr<ParseNode> if_false_;
};

// The closing "}", "]" or ")" of a block or list; carries the comments
// that stand before it.
class EndNode : public ParseNode {
 public:
  explicit EndNode(const Token& token);
  ~EndNode() override;

  const EndNode* AsEnd() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  const Token& token() const { return token_; }
  void set_token(const Token& t) { token_ = t; }

 private:
  Token token_;
};

// A call: "name(args)" optionally followed by a block.
class FunctionNode : public ParseNode {
 public:
  FunctionNode();
  ~FunctionNode() override;

  const FunctionNode* AsFunction() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  // The called name.
  const Token& function() const { return function_; }
  void set_function(const Token& t) { function_ = t; }

  const ListNode* args() const { return args_.get(); }
  void set_args(std::unique_ptr<ListNode> a);

  // Null when no block follows the call.
  const BlockNode* block() const { return block_.get(); }
  void set_block(std::unique_ptr<BlockNode> b);

 private:
  Token function_;
  std::unique_ptr<ListNode> args_;
  std::unique_ptr<BlockNode> block_;
};

// A name read as a value.
class IdentifierNode : public ParseNode {
 public:
  IdentifierNode();
  explicit IdentifierNode(const Token& token);
  ~IdentifierNode() override;

  const IdentifierNode* AsIdentifier() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  const Token& token() const { return token_; }
  void set_token(const Token& t) { token_ = t; }

 private:
  Token token_;
};

// "[a, b]" or the arguments "(a, b)" of a call.
class ListNode : public ParseNode {
 public:
  ListNode();
  ~ListNode() override;

  const ListNode* AsList() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  // "[" or "(" (the called name for a call without arguments).
  const Token& begin_token() const { return begin_token_; }
  void set_begin_token(const Token& t) { begin_token_ = t; }

  // Holds "]" or ")".
  const EndNode* end() const { return end_.get(); }
  void set_end(std::unique_ptr<EndNode> e);

  // The items; block comments inside the list are BlockCommentNode items.
  const std::vector<std::unique_ptr<ParseNode>>& contents() const {
    return contents_;
  }
  // For the formatter, which reorders items of a tree it never evaluates.
  std::vector<std::unique_ptr<ParseNode>>& contents_mutable() {
    return contents_;
  }
  void append_item(std::unique_ptr<ParseNode> s) {
    contents_.push_back(std::move(s));
  }

 private:
  Token begin_token_;
  std::unique_ptr<EndNode> end_;
  std::vector<std::unique_ptr<ParseNode>> contents_;
};

// An integer, string, true or false as written.
class LiteralNode : public ParseNode {
 public:
  LiteralNode();
  explicit LiteralNode(const Token& token);
  ~LiteralNode() override;

  const LiteralNode* AsLiteral() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  const Token& token() const { return token_; }
  void set_token(const Token& t) { token_ = t; }

 private:
  Token token_;
};

// "!operand".
class UnaryNode : public ParseNode {
 public:
  UnaryNode();
  ~UnaryNode() override;

  const UnaryNode* AsUnary() const override;
  LocationRange Range() const override;
  Err MakeError(const std::string& message,
                const std::string& help = std::string()) const override;
  GenericValue ToJson() const override;
  Value Evaluate(Scope* scope, Err* err) const override;

  const Token& op() const { return op_; }
  void set_op(const Token& t) { op_ = t; }

  const ParseNode* operand() const { return operand_.get(); }
  void set_operand(std::unique_ptr<ParseNode> operand) {
    operand_ = std::move(operand);
  }

 private:
  Token op_;
  std::unique_ptr<ParseNode> operand_;
};

// Writes the dictionary of a node from ParseNode::ToJson() as indented
// lines, one per node and one per attached comment, starting at `indent`
// blanks.
void WriteTreeDumpText(const GenericValue& node, int indent, std::ostream& out);

#endif  // LANG_PARSE_TREE_H_
