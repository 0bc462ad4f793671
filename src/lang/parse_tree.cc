/*
 * Implements the syntax tree nodes, which can tell their place in the source, build an error
 * pointing there, describe themselves as JSON and evaluate themselves in a scope. Evaluation
 * descends the tree recursively and returns Values; a failure sets the shared Err, which is tested
 * before a child's result is used. Binary operators, function calls and string expansion are
 * handed to other modules. Dumping takes two steps: ToJson() builds nested dictionaries with type,
 * text, comments and children, and WriteTreeDumpText() reads the same keys back to print an
 * indented outline.
 */
#include "lang/parse_tree.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/json/string_escape.h"
#include "base/logging.h"
#include "base/values.h"
#include "lang/function_dispatch.h"
#include "lang/operators.h"
#include "lang/scope.h"
#include "lang/string_expansion.h"

namespace {

void AddCommentList(const char* key, const std::vector<Token>& comments,
                    GenericValue* node) {
  // An empty list adds no key at all, and WriteComments() takes a missing key to mean that there
  // is nothing to print.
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

// A call passing nullptr picks the pointer overload above, because a pointer conversion ranks
// ahead of constructing a string_view. That is how nodes without text of their own end up without
// a "value" key.
GenericValue CreateJsonNode(const ParseNode& node, const char* type,
                            std::string_view value) {
  return CreateJsonNode(node, type, &value);
}

// Gives `dict` an empty "child" list and returns it.
GenericValue::ListStorage* AddChildList(GenericValue* dict) {
  // The returned pointer reaches into the entry owned by `dict`, so callers append all children
  // before they hand the dictionary on.
  return &dict->SetDictEntry("child", GenericValue(GenericValueType::kList))
              ->GetList();
}

}  // namespace

// NodeComments ---------------------------------------------------------------

NodeComments::NodeComments() = default;
NodeComments::~NodeComments() = default;

// Works in place, so a second call brings back the former order.
void NodeComments::ReverseSuffix() {
  std::reverse(suffix_.begin(), suffix_.end());
}

// ParseNode ------------------------------------------------------------------

ParseNode::ParseNode() = default;
ParseNode::~ParseNode() = default;

// Each of these answers null here and is overridden to return `this` in the matching class alone,
// so a null check on the result tells a node's kind without a dynamic_cast.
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
  // Allocated on first use, so a node that never gets a comment carries just a null pointer. Later
  // calls return the same object.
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
  // If both parts are set the subscript wins, the same order that ToJson() and Evaluate() follow.
  const ParseNode* last = subscript_ ? subscript_.get() : member_.get();
  if (!last) return LocationRange();
  // Ends with the subscript expression and not with the bracket after it: for a[10] the range
  // covers "a[10".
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
  // Points at the operator alone, where Range() covers both operands as well.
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
  // With an end node the braces bound the range. Without one it spans the first to the last
  // statement, and a block with neither has no place to report.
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
  // The else part ends the range if there is one, otherwise the true block does. With neither,
  // only the `if` token is left.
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
  // Without a valid name token there is no starting point, so the range is empty even if arguments
  // or a block are set.
  if (function_.type() == TokenType::INVALID) return LocationRange();
  // The block follows the arguments in the source, so it ends the range when present. The cast
  // gives both arms of the conditional a common type, as pointers to BlockNode and ListNode do not
  // convert to each other.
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

// Evaluation -----------------------------------------------------------------

namespace {

// A decimal integer with an optional sign that fits 64 bits, and nothing
// else.
bool ParseDecimalInt64(std::string_view text, int64_t* value) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
    digits.remove_prefix(1);
  // Requires a digit right after the optional sign. Without this "+-5" would pass, because the '+'
  // is skipped below and from_chars accepts the remaining "-5".
  if (digits.empty() || digits[0] < '0' || digits[0] > '9') return false;
  // from_chars takes a leading '-' itself but no '+'.
  const char* begin = text[0] == '+' ? digits.data() : text.data();
  const char* end = text.data() + text.size();
  auto [last, error] = std::from_chars(begin, end, *value);
  // Both tests are needed. from_chars stops at the first character it can't use, so "12x" succeeds
  // with `last` short of the end, and a number too large for 64 bits is reported in `error`.
  return error == std::errc() && last == end;
}

Value EvaluateIntegerLiteral(const LiteralNode* node, Err* err) {
  std::string_view text = node->token().value();
  if (text == "-0") {
    *err = node->MakeError("Negative zero doesn't make sense");
    return Value();
  }
  // The length tests let a lone "0" through. "-0" has been dealt with above, so the second part is
  // left with texts such as "-05".
  if ((text.size() > 1 && text[0] == '0') ||
      (text.size() > 2 && text[0] == '-' && text[1] == '0')) {
    *err = node->MakeError("Leading zeros not allowed");
    return Value();
  }
  int64_t value = 0;
  if (!ParseDecimalInt64(text, &value)) {
    *err = node->MakeError("This does not look like an integer");
    return Value();
  }
  return Value(node, value);
}

std::string NoValueNamedMessage(std::string_view name, std::string_view base) {
  return "No value named \"" + std::string(name) + "\" in scope \"" +
         std::string(base) + "\"";
}

// a[b].
Value EvaluateSubscript(const AccessorNode* node, Scope* scope, Err* err) {
  std::string_view base = node->base().value();
  const Value* base_value = scope->LookupValue(base, true);
  if (!base_value) {
    *err = node->MakeError("Undefined identifier.");
    return Value();
  }

  if (base_value->type() == ValueType::kList) {
    uint64_t index = 0;
    // Evaluates the subscript and checks it against the list's size, so the indexing below stays
    // in range.
    if (!node->ResolveListIndex(scope, base_value->list_value().size(), &index,
                                err))
      return Value();
    return base_value->list_value()[index];
  }

  if (base_value->type() == ValueType::kScope) {
    // The key is evaluated only once the base is known to be a scope, so an undefined base is
    // reported ahead of a mistake in the subscript.
    Value key = node->subscript()->Evaluate(scope, err);
    if (err->has_error()) return Value();
    if (!key.CheckType(ValueType::kString, err)) return Value();
    const Scope* inner = base_value->scope_value();
    const Value* found =
        inner ? inner->FindStoredValue(key.string_value()) : nullptr;
    // A scope value holding no scope ends up here too, with the same message as a scope that lacks
    // the name.
    if (!found) {
      *err =
          Err(node->subscript(), NoValueNamedMessage(key.string_value(), base));
      return Value();
    }
    return *found;
  }

  *err = node->MakeError(
      std::string("Expecting either a list or a scope for subscript, got ") +
      Value::DescribeType(base_value->type()) + ".");
  return Value();
}

// a.b.
Value EvaluateMember(const AccessorNode* node, Scope* scope, Err* err) {
  std::string_view base = node->base().value();
  std::string_view member = node->member()->token().value();

  // A base held in this scope or one reached by mutable links is marked used
  // along with the member read from it.
  Scope::Record* record = nullptr;
  // Goes from the innermost scope outwards and stops at the first one that owns the name, or where
  // the mutable links end.
  for (Scope* s = scope; s && !record; s = s->mutable_containing())
    record = s->FindOwnValue(base);

  const Value* found = nullptr;
  if (record) {
    // Set before the type check, so a base counts as used even when it turns out not to be a
    // scope.
    record->used = true;
    if (!record->value.CheckType(ValueType::kScope, err)) return Value();
    Scope* inner = record->value.scope_value();
    found = inner ? inner->LookupValue(member, true) : nullptr;
  } else {
    // Past a read-only link the base may be shared with other threads, so
    // its scope is only searched, never marked.
    const Value* base_value = scope->LookupValue(base, true);
    if (!base_value) {
      *err = Err(node->base(), "Undefined identifier.");
      return Value();
    }
    if (!base_value->CheckType(ValueType::kScope, err)) return Value();
    const Scope* inner = base_value->scope_value();
    found = inner ? inner->FindStoredValue(member) : nullptr;
  }

  if (!found) {
    *err = Err(node->member(), NoValueNamedMessage(member, base));
    return Value();
  }
  return *found;
}

}  // namespace

Value AccessorNode::Evaluate(Scope* scope, Err* err) const {
  if (subscript_) return EvaluateSubscript(this, scope, err);
  if (member_) return EvaluateMember(this, scope, err);
  // With neither part set the result is a none value and no error.
  return Value();
}

bool AccessorNode::ResolveListIndex(Scope* scope, uint64_t size,
                                    uint64_t* index, Err* err) const {
  // Only an accessor of the a[b] form may be asked. For a.b there is no subscript to evaluate, and
  // the check ends the program.
  CHECK(subscript_);
  Value value = subscript_->Evaluate(scope, err);
  if (err->has_error()) return false;
  if (!value.CheckType(ValueType::kInteger, err)) return false;

  int64_t requested = value.int_value();
  LocationRange range = subscript_->Range();
  std::string gave = "You gave me " + std::to_string(requested);
  // Has to come before the cast below, which would turn -1 into a huge unsigned number and so give
  // the message for an index that is too large.
  if (requested < 0) {
    *err = Err(range, "Negative array subscript.", gave + ".");
    return false;
  }
  // Kept apart from the next test because size - 1 in that message would wrap around for 0. With
  // three elements, index 3 is told "from 0 to 2, inclusive".
  if (size == 0) {
    *err = Err(range, "Array subscript out of range.",
               gave + " but the array has no elements.");
    return false;
  }
  if (static_cast<uint64_t>(requested) >= size) {
    *err = Err(range, "Array subscript out of range.",
               gave + " but I was expecting something from 0 to " +
                   std::to_string(size - 1) + ", inclusive.");
    return false;
  }
  *index = static_cast<uint64_t>(requested);
  // `index` is written on this path alone, so after a false return it still holds what the caller
  // put there.
  return true;
}

Value BinaryNode::Evaluate(Scope* scope, Err* err) const {
  // The operands are passed as nodes and not as values, which leaves it to ExecuteBinaryOperator()
  // whether and when to evaluate them.
  return ExecuteBinaryOperator(scope, this, left_.get(), right_.get(), err);
}

Value BlockCommentNode::Evaluate(Scope*, Err*) const { return Value(); }

Value BlockNode::Evaluate(Scope* scope, Err* err) const {
  std::unique_ptr<Scope> block_scope;
  Scope* run_scope = scope;
  // A block of this kind runs in a new scope inside `scope`, and that scope becomes the result.
  // Otherwise the statements act directly on the caller's scope and the block yields none.
  if (result_kind_ == ResultKind::ScopeValue) {
    block_scope = std::make_unique<Scope>(scope);
    run_scope = block_scope.get();
  }

  for (const auto& statement : statements_) {
    // The first failure ends the run. If `err` is already set on entry, no statement runs.
    if (err->has_error()) break;
    // These kinds only produce a value, and the loop drops values. A lone `x` is therefore an
    // error, while calls, conditions and binary operations are let through.
    if (statement->AsList() || statement->AsLiteral() || statement->AsUnary() ||
        statement->AsIdentifier() || statement->AsBlock()) {
      *err = statement->MakeError(
          "This statement has no effect.",
          "Either delete it or do something with the result.");
      return Value();
    }
    statement->Evaluate(run_scope, err);
  }

  if (!block_scope) return Value();
  // The value outlives the scope it ran in; it keeps only what it set.
  block_scope->DetachFromContaining();
  // The move empties `block_scope`, so it had to be detached before this line.
  Value result(this, std::move(block_scope));
  // Skipped after a failed statement, so that the first error stays in place. In that case the
  // partly filled scope is still returned, and callers have to look at `err` and not at the value
  // to detect failure.
  if (!err->has_error() && !result.CheckNestingDepth(this, err))
    return Value();
  return result;
}

// Needs the condition and the true block to be set; only the else part may be null here, although
// ToJson() copes without any of them.
Value ConditionNode::Evaluate(Scope* scope, Err* err) const {
  Value condition = condition_->Evaluate(scope, err);
  if (err->has_error()) return Value();
  // Other types are not converted, so `if (1)` is an error.
  if (condition.type() != ValueType::kBoolean) {
    *err = condition_->MakeError(
        "Condition does not evaluate to a boolean value.",
        std::string("This is a value of type \"") +
            Value::DescribeType(condition.type()) + "\" instead.");
    // The error already points at the condition; this adds the `if` keyword to what it marks.
    err->AppendRange(if_token_.range());
    return Value();
  }
  if (condition.boolean_value())
    if_true_->Evaluate(scope, err);
  else if (if_false_)
    if_false_->Evaluate(scope, err);
  // The condition itself has no value. An error from the chosen block is already in `err`.
  return Value();
}

Value EndNode::Evaluate(Scope*, Err*) const { return Value(); }

Value FunctionNode::Evaluate(Scope* scope, Err* err) const {
  // Arguments and block go over unevaluated, and either may be null. When to evaluate them, if at
  // all, is up to the function being run.
  return GetFunctionDispatcher()->RunFunction(scope, this, args_.get(),
                                              block_.get(), err);
}

Value IdentifierNode::Evaluate(Scope* scope, Err* err) const {
  const Scope* found_scope = nullptr;
  // `found_scope` receives the scope in which the name was found, which the check below needs
  // along with the current scope.
  const Value* value = scope->LookupValue(token_.value(), true, &found_scope);
  if (!value) {
    *err = MakeError("Undefined identifier");
    return Value();
  }
  if (!GetFunctionDispatcher()->EnsureNotReadingFromSameDeclareArgs(
          this, scope, found_scope, err))
    return Value();
  // Changing the origin on a copy leaves the stored value as it was, while errors about the result
  // can point at this use of the name.
  Value result(*value);
  result.set_origin(this);
  return result;
}

Value ListNode::Evaluate(Scope* scope, Err* err) const {
  Value result(this, ValueType::kList);
  std::vector<Value>& items = result.list_value();
  // An upper bound, since comments among the contents add no item.
  items.reserve(contents_.size());
  for (const auto& node : contents_) {
    // A comment evaluates to none, which the check below would otherwise report as an item without
    // a value.
    if (node->AsBlockComment()) continue;
    items.push_back(node->Evaluate(scope, err));
    if (err->has_error()) return Value();
    // Catches an item that evaluated without an error but gave nothing, such as a call to a
    // function that returns no value.
    if (items.back().type() == ValueType::kNone) {
      *err = node->MakeError("This does not evaluate to a value.",
                             "I can't do something with nothing.");
      return Value();
    }
  }
  // Checked after the loop because the nesting of the list depends on the items in it.
  if (!result.CheckNestingDepth(this, err)) return Value();
  return result;
}

Value LiteralNode::Evaluate(Scope* scope, Err* err) const {
  switch (token_.type()) {
    case TokenType::TRUE_LITERAL:
      return Value(this, true);
    case TokenType::FALSE_LITERAL:
      return Value(this, false);
    case TokenType::INTEGER:
      // The node keeps only the token's text, so the number is parsed, and its format checked, on
      // each evaluation.
      return EvaluateIntegerLiteral(this, err);
    case TokenType::STRING:
      return ExpandStringLiteral(scope, this, err);
    // Any other token type gives none and leaves `err` untouched.
    default:
      return Value();
  }
}

// Treats the operator as `!` without looking at `op_`, so another unary operator would need a
// branch here.
Value UnaryNode::Evaluate(Scope* scope, Err* err) const {
  Value operand = operand_->Evaluate(scope, err);
  if (err->has_error()) return Value();
  if (operand.type() != ValueType::kBoolean) {
    *err = Err(this, "Operand of ! operator is not a boolean.",
               std::string("Type is \"") + Value::DescribeType(operand.type()) +
                   "\" instead.");
    return Value();
  }
  return Value(this, !operand.boolean_value());
}

// Text dump ------------------------------------------------------------------

namespace {

const GenericValue* FindKey(const GenericValue& dict, std::string_view key) {
  // A missing key gives an empty range and so null. The pointer returned belongs to `dict` and is
  // valid only as long as the entry is.
  auto range = dict.GetDict().EqualRange(key);
  return range.first == range.second ? nullptr : range.first->second.get();
}

void WriteComments(const GenericValue& dict, const char* key, const char* label,
                   int indent, std::ostream& out) {
  const GenericValue* list = FindKey(dict, key);
  if (!list) return;
  // Each comment gets its own line, in the form +BEFORE_COMMENT("text"), with the text written as
  // it is stored.
  for (const GenericValue& comment : list->GetList()) {
    out << std::string(indent, ' ') << label << "(\"" << comment.GetString()
        << "\")\n";
  }
}

}  // namespace

// Prints `node` and then its children, each level one blank further in. For x = 1 the lines are
// "BINARY(=)", " IDENTIFIER(x)" and " LITERAL(1)". `node` must have the shape ToJson() builds; a
// missing "type" ends the program.
void WriteTreeDumpText(const GenericValue& node, int indent,
                       std::ostream& out) {
  const GenericValue* type = FindKey(node, "type");
  CHECK(type);
  const std::string& type_name = type->GetString();
  const GenericValue* value = FindKey(node, "value");
  // A "value" entry of type none counts as absent, so no empty parentheses are printed for it.
  if (value && value->type() == GenericValueType::kNone) value = nullptr;

  std::string blanks(indent, ' ');
  if (type_name == "ACCESSOR") {
    // The accessed name goes on a line of its own, like a child.
    out << blanks << type_name << "\n";
    // For a.b this gives "ACCESSOR", then " a", then the member as " IDENTIFIER(b)". Without a
    // value the line is still written, with nothing after the blanks.
    out << blanks << ' ' << (value ? value->GetString() : std::string())
        << "\n";
  } else {
    out << blanks << type_name;
    if (value) out << '(' << value->GetString() << ')';
    out << "\n";
  }

  // Comments are indented like children and printed ahead of them, including those that follow the
  // node in the source.
  WriteComments(node, "before_comment", "+BEFORE_COMMENT", indent + 1, out);
  WriteComments(node, "suffix_comment", "+SUFFIX_COMMENT", indent + 1, out);
  WriteComments(node, "after_comment", "+AFTER_COMMENT", indent + 1, out);

  if (const GenericValue* children = FindKey(node, "child")) {
    for (const GenericValue& child : children->GetList())
      WriteTreeDumpText(child, indent + 1, out);
  }
}
