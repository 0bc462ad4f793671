#include "lang/parse_tree.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "base/json/string_escape.h"
#include "base/logging.h"
#include "base/values.h"

namespace {

void AddCommentList(const char* key, const std::vector<Token>& comments,
                    GenericValue* node) {
  if (comments.empty()) return;
  GenericValue list(GenericValueType::kList);
  for (const Token& t : comments) list.AppendStringItem(t.value());
  node->SetDictEntry(key, std::move(list));
}

// The dictionary every kind starts from: its type, its token text when it
// has one, and the comments attached to it.
GenericValue CreateJsonNode(const ParseNode& node, const char* type,
                            const std::string_view* value) {
  GenericValue dict(GenericValueType::kDictionary);
  dict.SetDictEntry("type", GenericValue(type));
  if (value) dict.SetDictEntry("value", GenericValue(*value));
  if (const NodeComments* comments = node.comments()) {
    AddCommentList("before_comment", comments->before(), &dict);
    AddCommentList("suffix_comment", comments->suffix(), &dict);
    AddCommentList("after_comment", comments->after(), &dict);
  }
  return dict;
}

GenericValue CreateJsonNode(const ParseNode& node, const char* type,
                            std::string_view value) {
  return CreateJsonNode(node, type, &value);
}

// Gives `dict` an empty "child" list and returns it.
GenericValue::ListStorage* AddChildList(GenericValue* dict) {
  return &dict->SetDictEntry("child", GenericValue(GenericValueType::kList))
              ->GetList();
}

}  // namespace

// NodeComments ---------------------------------------------------------------

NodeComments::NodeComments() = default;
NodeComments::~NodeComments() = default;

void NodeComments::ReverseSuffix() {
  std::reverse(suffix_.begin(), suffix_.end());
}

// ParseNode ------------------------------------------------------------------

ParseNode::ParseNode() = default;
ParseNode::~ParseNode() = default;

const AccessorNode* ParseNode::AsAccessor() const { return nullptr; }
const BinaryNode* ParseNode::AsBinary() const { return nullptr; }
const BlockCommentNode* ParseNode::AsBlockComment() const { return nullptr; }
const BlockNode* ParseNode::AsBlock() const { return nullptr; }
const ConditionNode* ParseNode::AsCondition() const { return nullptr; }
const EndNode* ParseNode::AsEnd() const { return nullptr; }
const FunctionNode* ParseNode::AsFunction() const { return nullptr; }
const IdentifierNode* ParseNode::AsIdentifier() const { return nullptr; }
const ListNode* ParseNode::AsList() const { return nullptr; }
const LiteralNode* ParseNode::AsLiteral() const { return nullptr; }
const UnaryNode* ParseNode::AsUnary() const { return nullptr; }

NodeComments* ParseNode::comments_mutable() {
  if (!comments_) comments_ = std::make_unique<NodeComments>();
  return comments_.get();
}

// AccessorNode ---------------------------------------------------------------

AccessorNode::AccessorNode() = default;
AccessorNode::~AccessorNode() = default;

const AccessorNode* AccessorNode::AsAccessor() const { return this; }

void AccessorNode::set_member(std::unique_ptr<IdentifierNode> i) {
  member_ = std::move(i);
}

LocationRange AccessorNode::Range() const {
  const ParseNode* last = subscript_ ? subscript_.get() : member_.get();
  if (!last) return LocationRange();
  return LocationRange(base_.location(), last->Range().end());
}

Err AccessorNode::MakeError(const std::string& message,
                            const std::string& help) const {
  return Err(Range(), message, help);
}

GenericValue AccessorNode::ToJson() const {
  GenericValue dict = CreateJsonNode(*this, "ACCESSOR", base_.value());
  GenericValue::ListStorage* children = AddChildList(&dict);
  if (subscript_)
    children->push_back(subscript_->ToJson());
  else if (member_)
    children->push_back(member_->ToJson());
  return dict;
}

// BinaryNode -----------------------------------------------------------------

BinaryNode::BinaryNode() = default;
BinaryNode::~BinaryNode() = default;

const BinaryNode* BinaryNode::AsBinary() const { return this; }

LocationRange BinaryNode::Range() const {
  // A missing operand (only in a tree the parser abandoned) falls back to the
  // operator so that the range stays inside the file.
  LocationRange left = left_ ? left_->Range() : op_.range();
  LocationRange right = right_ ? right_->Range() : op_.range();
  return left.Union(right);
}

Err BinaryNode::MakeError(const std::string& message,
                          const std::string& help) const {
  return Err(op_, message, help);
}

GenericValue BinaryNode::ToJson() const {
  GenericValue dict = CreateJsonNode(*this, "BINARY", op_.value());
  GenericValue::ListStorage* children = AddChildList(&dict);
  if (left_) children->push_back(left_->ToJson());
  if (right_) children->push_back(right_->ToJson());
  return dict;
}

// BlockCommentNode -----------------------------------------------------------

BlockCommentNode::BlockCommentNode() = default;
BlockCommentNode::BlockCommentNode(const Token& comment) : comment_(comment) {}
BlockCommentNode::~BlockCommentNode() = default;

const BlockCommentNode* BlockCommentNode::AsBlockComment() const {
  return this;
}

LocationRange BlockCommentNode::Range() const { return comment_.range(); }

Err BlockCommentNode::MakeError(const std::string& message,
                                const std::string& help) const {
  return Err(comment_, message, help);
}

GenericValue BlockCommentNode::ToJson() const {
  // Escaped as inside a JSON string, without the quotes.
  std::string escaped;
  AppendJsonEscaped(comment_.value(), false, &escaped);
  return CreateJsonNode(*this, "BLOCK_COMMENT", escaped);
}

// BlockNode ------------------------------------------------------------------

BlockNode::BlockNode(ResultKind result_kind) : result_kind_(result_kind) {}
BlockNode::~BlockNode() = default;

const BlockNode* BlockNode::AsBlock() const { return this; }

void BlockNode::set_end(std::unique_ptr<EndNode> e) { end_ = std::move(e); }

LocationRange BlockNode::Range() const {
  if (end_) return begin_token_.range().Union(end_->token().range());
  if (statements_.empty()) return LocationRange();
  return statements_.front()->Range().Union(statements_.back()->Range());
}

Err BlockNode::MakeError(const std::string& message,
                         const std::string& help) const {
  return Err(Range(), message, help);
}

GenericValue BlockNode::ToJson() const {
  GenericValue dict = CreateJsonNode(*this, "BLOCK", nullptr);
  GenericValue::ListStorage* children = AddChildList(&dict);
  for (const auto& statement : statements_) {
    if (statement) children->push_back(statement->ToJson());
  }
  // The closing brace only shows when a comment stands before it.
  if (end_ && end_->comments()) children->push_back(end_->ToJson());
  return dict;
}

// ConditionNode --------------------------------------------------------------

ConditionNode::ConditionNode() = default;
ConditionNode::~ConditionNode() = default;

const ConditionNode* ConditionNode::AsCondition() const { return this; }

void ConditionNode::set_if_true(std::unique_ptr<BlockNode> t) {
  if_true_ = std::move(t);
}

LocationRange ConditionNode::Range() const {
  const ParseNode* last = if_false_ ? if_false_.get() : if_true_.get();
  if (!last) return if_token_.range();
  return if_token_.range().Union(last->Range());
}

Err ConditionNode::MakeError(const std::string& message,
                             const std::string& help) const {
  return Err(if_token_, message, help);
}

GenericValue ConditionNode::ToJson() const {
  GenericValue dict = CreateJsonNode(*this, "CONDITION", nullptr);
  GenericValue::ListStorage* children = AddChildList(&dict);
  if (condition_) children->push_back(condition_->ToJson());
  if (if_true_) children->push_back(if_true_->ToJson());
  if (if_false_) children->push_back(if_false_->ToJson());
  return dict;
}

// EndNode --------------------------------------------------------------------

EndNode::EndNode(const Token& token) : token_(token) {}
EndNode::~EndNode() = default;

const EndNode* EndNode::AsEnd() const { return this; }

LocationRange EndNode::Range() const { return token_.range(); }

Err EndNode::MakeError(const std::string& message,
                       const std::string& help) const {
  return Err(token_, message, help);
}

GenericValue EndNode::ToJson() const {
  return CreateJsonNode(*this, "END", token_.value());
}

// FunctionNode ---------------------------------------------------------------

FunctionNode::FunctionNode() = default;
FunctionNode::~FunctionNode() = default;

const FunctionNode* FunctionNode::AsFunction() const { return this; }

void FunctionNode::set_args(std::unique_ptr<ListNode> a) {
  args_ = std::move(a);
}

void FunctionNode::set_block(std::unique_ptr<BlockNode> b) {
  block_ = std::move(b);
}

LocationRange FunctionNode::Range() const {
  if (function_.type() == TokenType::INVALID) return LocationRange();
  const ParseNode* last =
      block_ ? static_cast<const ParseNode*>(block_.get()) : args_.get();
  if (!last) return function_.range();
  return function_.range().Union(last->Range());
}

Err FunctionNode::MakeError(const std::string& message,
                            const std::string& help) const {
  return Err(function_, message, help);
}

GenericValue FunctionNode::ToJson() const {
  GenericValue dict = CreateJsonNode(*this, "FUNCTION", function_.value());
  GenericValue::ListStorage* children = AddChildList(&dict);
  if (args_) children->push_back(args_->ToJson());
  if (block_) children->push_back(block_->ToJson());
  return dict;
}

// IdentifierNode -------------------------------------------------------------

IdentifierNode::IdentifierNode() = default;
IdentifierNode::IdentifierNode(const Token& token) : token_(token) {}
IdentifierNode::~IdentifierNode() = default;

const IdentifierNode* IdentifierNode::AsIdentifier() const { return this; }

LocationRange IdentifierNode::Range() const { return token_.range(); }

Err IdentifierNode::MakeError(const std::string& message,
                              const std::string& help) const {
  return Err(token_, message, help);
}

GenericValue IdentifierNode::ToJson() const {
  return CreateJsonNode(*this, "IDENTIFIER", token_.value());
}

// ListNode -------------------------------------------------------------------

ListNode::ListNode() = default;
ListNode::~ListNode() = default;

const ListNode* ListNode::AsList() const { return this; }

void ListNode::set_end(std::unique_ptr<EndNode> e) { end_ = std::move(e); }

LocationRange ListNode::Range() const {
  // The range stops where the closing bracket begins.
  if (!end_) return begin_token_.range();
  return LocationRange(begin_token_.location(), end_->token().location());
}

Err ListNode::MakeError(const std::string& message,
                        const std::string& help) const {
  return Err(begin_token_, message, help);
}

GenericValue ListNode::ToJson() const {
  GenericValue dict = CreateJsonNode(*this, "LIST", nullptr);
  GenericValue::ListStorage* children = AddChildList(&dict);
  for (const auto& item : contents_) {
    if (item) children->push_back(item->ToJson());
  }
  // The closing bracket only shows when a comment stands before it.
  if (end_ && end_->comments()) children->push_back(end_->ToJson());
  return dict;
}

// LiteralNode ----------------------------------------------------------------

LiteralNode::LiteralNode() = default;
LiteralNode::LiteralNode(const Token& token) : token_(token) {}
LiteralNode::~LiteralNode() = default;

const LiteralNode* LiteralNode::AsLiteral() const { return this; }

LocationRange LiteralNode::Range() const { return token_.range(); }

Err LiteralNode::MakeError(const std::string& message,
                           const std::string& help) const {
  return Err(token_, message, help);
}

GenericValue LiteralNode::ToJson() const {
  return CreateJsonNode(*this, "LITERAL", token_.value());
}

// UnaryNode ------------------------------------------------------------------

UnaryNode::UnaryNode() = default;
UnaryNode::~UnaryNode() = default;

const UnaryNode* UnaryNode::AsUnary() const { return this; }

LocationRange UnaryNode::Range() const {
  if (!operand_) return op_.range();
  return op_.range().Union(operand_->Range());
}

Err UnaryNode::MakeError(const std::string& message,
                         const std::string& help) const {
  return Err(op_, message, help);
}

GenericValue UnaryNode::ToJson() const {
  GenericValue dict = CreateJsonNode(*this, "UNARY", op_.value());
  GenericValue::ListStorage* children = AddChildList(&dict);
  if (operand_) children->push_back(operand_->ToJson());
  return dict;
}

// Text dump ------------------------------------------------------------------

namespace {

const GenericValue* FindKey(const GenericValue& dict, std::string_view key) {
  auto range = dict.GetDict().EqualRange(key);
  return range.first == range.second ? nullptr : range.first->second.get();
}

void WriteComments(const GenericValue& dict, const char* key, const char* label,
                   int indent, std::ostream& out) {
  const GenericValue* list = FindKey(dict, key);
  if (!list) return;
  for (const GenericValue& comment : list->GetList()) {
    out << std::string(indent, ' ') << label << "(\"" << comment.GetString()
        << "\")\n";
  }
}

}  // namespace

void WriteTreeDumpText(const GenericValue& node, int indent,
                       std::ostream& out) {
  const GenericValue* type = FindKey(node, "type");
  CHECK(type);
  const std::string& type_name = type->GetString();
  const GenericValue* value = FindKey(node, "value");
  if (value && value->type() == GenericValueType::kNone) value = nullptr;

  std::string blanks(indent, ' ');
  if (type_name == "ACCESSOR") {
    // The accessed name goes on a line of its own, like a child.
    out << blanks << type_name << "\n";
    out << blanks << ' ' << (value ? value->GetString() : std::string())
        << "\n";
  } else {
    out << blanks << type_name;
    if (value) out << '(' << value->GetString() << ')';
    out << "\n";
  }

  WriteComments(node, "before_comment", "+BEFORE_COMMENT", indent + 1, out);
  WriteComments(node, "suffix_comment", "+SUFFIX_COMMENT", indent + 1, out);
  WriteComments(node, "after_comment", "+AFTER_COMMENT", indent + 1, out);

  if (const GenericValue* children = FindKey(node, "child")) {
    for (const GenericValue& child : children->GetList())
      WriteTreeDumpText(child, indent + 1, out);
  }
}
