/*
 * Evaluates the binary operators of the build language. ExecuteBinaryOperator() sends assignments
 * and logical operators down their own paths and evaluates both operands, left first, for the
 * others. An assignment resolves its left side to a Destination, evaluates the right side, stores
 * the result, and then checks the nesting depth if it went through an accessor. Failures travel in
 * `err`: the step that fails sets it and its callers return early, so `err` has to be clear on
 * entry.
 */
#include "lang/operators.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/logging.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/pattern.h"
#include "lang/scope.h"

namespace {

constexpr std::string_view kSourcesName = "sources";

// Integer arithmetic wraps around like two's complement: signed overflow
// would be undefined behaviour, and build files must not be able to cause
// that.
int64_t WrappingAdd(int64_t a, int64_t b) {
  // The sum is formed modulo 2^64 and cast back, so the largest int64_t plus 1 gives the smallest.
  return static_cast<int64_t>(static_cast<uint64_t>(a) +
                              static_cast<uint64_t>(b));
}

int64_t WrappingSubtract(int64_t a, int64_t b) {
  // Likewise the smallest int64_t minus 1 gives the largest.
  return static_cast<int64_t>(static_cast<uint64_t>(a) -
                              static_cast<uint64_t>(b));
}

std::string TypeHelp(const Value& value) {
  return std::string("Type is \"") + Value::DescribeType(value.type()) +
         "\" instead.";
}

Err MakeIncompatibleTypesError(const BinaryNode* node, const Value& left,
                               const Value& right) {
  std::string help = std::string("You can't do <") +
                     Value::DescribeType(left.type()) + "> " +
                     std::string(node->op().value()) + " <" +
                     Value::DescribeType(right.type()) + ">.";
  // The left type alone is enough for the hint: two lists are handled before this error is built,
  // so the right side is no list here.
  if (left.type() == ValueType::kList) {
    help +=
        "\n\nHint: If you're attempting to add or remove a single item from "
        " a list, use \"foo + [ bar ]\".";
  }
  return Err(node, "Incompatible types for binary operator.", help);
}

// Evaluates one operand of a non-assignment operator, which must yield a
// value. `side` is "left" or "right".
Value EvaluateOperand(Scope* scope, const BinaryNode* node,
                      const ParseNode* operand, const char* side, Err* err) {
  Value value = operand->Evaluate(scope, err);
  if (err->has_error()) return Value();
  // Caught here so that the operators can rely on having a real value. The error sits at the
  // operator, and the operand's range is added to show which side is empty.
  if (value.type() == ValueType::kNone) {
    *err = Err(node->op(), "Operator requires a value.",
               std::string("This thing on the ") + side +
                   " does not evaluate to a value.");
    err->AppendRange(operand->Range());
    return Value();
  }
  return value;
}

// "&&" and "||": the right side is evaluated only when the left does not
// decide the result.
Value ExecuteLogical(Scope* scope, const BinaryNode* node,
                     const ParseNode* left, const ParseNode* right, Err* err) {
  const bool is_and = node->op().type() == TokenType::AND;
  const char* op_text = is_and ? "&&" : "||";

  Value left_value = EvaluateOperand(scope, node, left, "left", err);
  if (err->has_error()) return Value();
  if (left_value.type() != ValueType::kBoolean) {
    *err = Err(
        left,
        std::string("Left side of ") + op_text + " operator is not a boolean.",
        TypeHelp(left_value));
    return Value();
  }
  // The left side decides when it is false for "&&" or true for "||", that is, when it differs
  // from is_and. The right side is then not evaluated at all, so neither its errors nor its type
  // come up.
  if (left_value.boolean_value() != is_and)
    return Value(node, left_value.boolean_value());

  Value right_value = EvaluateOperand(scope, node, right, "right", err);
  if (err->has_error()) return Value();
  if (right_value.type() != ValueType::kBoolean) {
    *err = Err(
        right,
        std::string("Right side of ") + op_text + " operator is not a boolean.",
        TypeHelp(right_value));
    return Value();
  }
  // The left side was neutral, so the right side alone is the result.
  return Value(node, right_value.boolean_value());
}

Value ExecuteComparison(const BinaryNode* node, const Value& left,
                        const Value& right, Err* err) {
  if (left.type() != ValueType::kInteger ||
      right.type() != ValueType::kInteger) {
    *err = Err(node, "Comparison requires two integers.",
               "This operator can only compare two integers.");
    // A value may have no origin, so each side's range is added only when there is one.
    if (left.origin()) err->AppendRange(left.origin()->Range());
    if (right.origin()) err->AppendRange(right.origin()->Range());
    return Value();
  }
  int64_t a = left.int_value();
  int64_t b = right.int_value();
  switch (node->op().type()) {
    case TokenType::LESS:
      return Value(node, a < b);
    case TokenType::LESS_EQUAL:
      return Value(node, a <= b);
    case TokenType::GREATER:
      return Value(node, a > b);
    case TokenType::GREATER_EQUAL:
      return Value(node, a >= b);
    // ExecuteBinaryOperator() lets only the four comparison tokens get this far.
    default:
      NOTREACHED();
  }
  return Value();
}

// Assignment ------------------------------------------------------------------

// Where an assignment stores its value: an element of a list variable, or a
// variable of a scope. Resolved before the right side is evaluated, so that
// a faulty left side is reported first. The pointers stay valid while the
// right side runs: whatever writes variables of this scope (an assignment, a
// call such as forward_variables_from()) yields none, and a none right side
// ends the assignment before the destination is touched.
struct Destination {
  // A list element, when set.
  Value* element = nullptr;
  // Otherwise a variable: the scope holding it, its name (a view of token
  // text, which lives for the run) and the name's token for errors.
  Scope* scope = nullptr;
  std::string_view name;
  const Token* name_token = nullptr;
};

// Fills `dest` or sets `err` and returns false. A plain identifier is not looked up, since "=" may
// be about to create it. Through an accessor the base must already exist in this very scope, as a
// list for a[0] or as a scope for a.b.
bool ResolveDestination(Scope* scope, const BinaryNode* node,
                        const ParseNode* left, Destination* dest, Err* err) {
  if (const IdentifierNode* identifier = left->AsIdentifier()) {
    dest->scope = scope;
    dest->name = identifier->token().value();
    dest->name_token = &identifier->token();
    return true;
  }

  const AccessorNode* accessor = left->AsAccessor();
  if (!accessor) {
    *err = Err(node, "Assignment requires a lvalue.",
               "This thing on the left is not an identifier or accessor.");
    err->AppendRange(left->Range());
    return false;
  }

  const Token& base_token = accessor->base();
  std::string_view base = base_token.value();
  // The element or member is changed in place, so only the scope's own record will do. The wider
  // lookup below serves just to choose between the two error texts.
  Scope::Record* record = scope->FindOwnValue(base);
  if (!record) {
    if (scope->LookupValue(base, false)) {
      std::string name(base);
      *err = Err(base_token, "Suspicious in-place modification.",
                 "This variable exists in a containing scope. Normally, "
                 "writing to it would\nmake a copy of it into the current "
                 "scope with the modified version. But\nhere you're modifying "
                 "only an element of a scope or list object. It's unlikely\n"
                 "you meant to copy the entire thing just to modify this part "
                 "of it.\n\nIf you really wanted to do this, do:\n  " +
                     name + " = " + name +
                     "\nto copy it into the current scope before doing this "
                     "operation.");
    } else {
      *err = Err(base_token, "Undefined identifier.");
    }
    return false;
  }

  Value& base_value = record->value;
  ValueType wanted =
      accessor->subscript() ? ValueType::kList : ValueType::kScope;
  Err type_err;
  if (!base_value.CheckType(wanted, &type_err)) {
    // At the name being assigned through, not where its value came from.
    *err = Err(base_token, type_err.message(), type_err.help_text());
    return false;
  }

  if (accessor->subscript()) {
    uint64_t index = 0;
    if (!accessor->ResolveListIndex(scope, base_value.list_value().size(),
                                    &index, err))
      return false;
    // This points into the vector's storage, so the list must not grow or shrink before the value
    // is stored.
    dest->element = &base_value.list_value()[index];
    return true;
  }

  // An accessor without a subscript must have a member, and both pointers are dereferenced just
  // below.
  CHECK(accessor->member());
  CHECK(base_value.scope_value());
  // For foo.bar = 1 the scope is the one foo holds and the name is bar, so later errors are placed
  // at bar.
  dest->scope = base_value.scope_value();
  dest->name = accessor->member()->token().value();
  dest->name_token = &accessor->member()->token();
  return true;
}

// The sources filter of the scope the statement runs in, when it has
// patterns and the destination is a variable named "sources".
const WildcardPatternList* SourcesFilterFor(Scope* scope,
                                            const Destination& dest) {
  // The name alone counts, so the member in foo.sources is filtered too, while a list element is
  // not.
  if (dest.element || dest.name != kSourcesName) return nullptr;
  const WildcardPatternList* filter = scope->GetSourcesAssignmentFilter();
  // An empty filter is treated as none, which spares the callers a match for each item.
  if (!filter || filter->is_empty()) return nullptr;
  return filter;
}

// Strings, integers and booleans count as empty here, so ExecuteAssign() lets them be overwritten
// freely. A scope is judged by its own values only.
bool IsNonEmpty(const Value& value) {
  if (value.type() == ValueType::kList) return !value.list_value().empty();
  if (value.type() == ValueType::kScope)
    return value.scope_value() && value.scope_value()->own_value_count() > 0;
  return false;
}

Err MakeReplacingNonemptyError(const ParseNode* left, const Value& existing) {
  const bool is_list = existing.type() == ValueType::kList;
  const std::string kind = is_list ? "list" : "scope";
  Err err(left->Range(), "Replacing nonempty " + kind + ".",
          "This overwrites a previously-defined nonempty " + kind +
              " with another nonempty " + kind + ".");
  // The sub-error is placed at the existing value, so that the earlier definition is shown beside
  // the assignment.
  err.AddSubError(
      Err(existing, "for previous definition",
          std::string("Did you mean to append/modify instead? If "
                      "you really want to overwrite, do:\n  foo = ") +
              (is_list ? "[]" : "{}") + "\nbefore reassigning."));
  return err;
}

// Refuses to replace a nonempty list or scope with a nonempty one of the same type. After x = [1],
// x = [2] fails, while x = [] or x = "a" is accepted.
void ExecuteAssign(Scope* scope, const ParseNode* left, const ParseNode* right,
                   const Destination& dest, Value value, Err* err) {
  const Value* existing =
      dest.element ? dest.element : dest.scope->LookupValue(dest.name, true);
  // The lookup also sees containing scopes, so a nonempty list defined outside is guarded as well.
  // This check comes before the filter and judges the new list as written.
  if (existing && existing->type() == value.type() && IsNonEmpty(*existing) &&
      IsNonEmpty(value)) {
    *err = MakeReplacingNonemptyError(left, *existing);
    return;
  }

  if (dest.element) {
    *dest.element = std::move(value);
    return;
  }
  Value* stored = dest.scope->SetValue(dest.name, std::move(value), right);

  // `stored` is the value inside the scope, so the filter trims it there. If a pattern matches
  // "b.cc", sources = [ "a.cc", "b.cc" ] ends up as [ "a.cc" ].
  if (stored->type() != ValueType::kList) return;
  if (const WildcardPatternList* filter = SourcesFilterFor(scope, dest)) {
    std::vector<Value>& items = stored->list_value();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [filter](const Value& item) {
                                 return filter->AnyMatches(item);
                               }),
                items.end());
  }
}

// The value "+=" and "-=" start from. For a variable, the origin of an own
// record becomes the operator and its used flag is cleared first, so only a
// read below marks it again.
const Value* FindModifiedValue(const BinaryNode* node, const Destination& dest,
                               const Scope** found_scope, Err* err) {
  // An element has no record of its own, so there is no used flag to clear, and found_scope stays
  // as the caller set it.
  if (dest.element) return dest.element;
  if (Scope::Record* record = dest.scope->FindOwnValue(dest.name)) {
    record->value.set_origin(node);
    record->used = false;
  }
  // found_scope tells the caller whether the value is the destination's own or only visible from
  // it.
  const Value* existing = dest.scope->LookupValue(dest.name, true, found_scope);
  if (!existing) *err = Err(*dest.name_token, "Undefined identifier.");
  return existing;
}

// Stores the result of "+=" or "-=" computed from a copy.
void StoreModified(const BinaryNode* node, const Destination& dest,
                   Value result) {
  // A variable is written into the destination scope. If an integer y comes from a containing
  // scope, y += 1 creates an own y and leaves the outer one as it was.
  if (dest.element)
    *dest.element = std::move(result);
  else
    dest.scope->SetValue(dest.name, std::move(result), node);
}

void ExecutePlusEquals(Scope* scope, const BinaryNode* node,
                       const Destination& dest, Value value, Err* err) {
  const Scope* found_scope = nullptr;
  const Value* existing = FindModifiedValue(node, dest, &found_scope, err);
  if (!existing) return;

  if (existing->type() != ValueType::kString &&
      existing->type() != ValueType::kList) {
    // Passing false keeps adding a string to an integer an error: after x = 1, x += "a" would
    // otherwise turn x into a string.
    Value result = ExecutePlus(node, *existing, std::move(value), false, err);
    if (err->has_error()) return;
    StoreModified(node, dest, std::move(result));
    return;
  }

  // Strings and lists grow in place. A variable seen from elsewhere (a
  // containing scope or a provider) is first copied into the destination
  // scope; one the destination holds itself is not copied, so that
  // appending to a long list stays cheap.
  Value* target = dest.element;
  if (!target) {
    // `existing` is const, so the own record is fetched again for a writable value. In the other
    // case SetValue() returns the new copy, and the outer variable keeps its text or items.
    if (found_scope == dest.scope)
      target = &dest.scope->FindOwnValue(dest.name)->value;
    else
      target = dest.scope->SetValue(dest.name, *existing, node);
  }

  if (target->type() == ValueType::kString) {
    if (value.type() == ValueType::kString) {
      target->string_value() += value.string_value();
    } else if (value.type() == ValueType::kInteger) {
      // The integer is appended in decimal: "a" += 1 gives "a1".
      target->string_value() += std::to_string(value.int_value());
    } else {
      *err = MakeIncompatibleTypesError(node, *target, value);
    }
    return;
  }

  if (value.type() != ValueType::kList) {
    *err = Err(node->op(), "Incompatible types to add.",
               "To append a single item to a list do \"foo += [ bar ]\".");
    return;
  }
  // Only the items being added are filtered; those already in the list stay.
  const WildcardPatternList* filter = SourcesFilterFor(scope, dest);
  std::vector<Value>& items = target->list_value();
  for (Value& item : value.list_value()) {
    if (filter && filter->AnyMatches(item)) continue;
    // `value` belongs to this function, so its items can be moved out.
    items.push_back(std::move(item));
  }
}

void ExecuteMinusEquals(const BinaryNode* node, const Destination& dest,
                        const Value& value, Err* err) {
  const Scope* found_scope = nullptr;
  const Value* existing = FindModifiedValue(node, dest, &found_scope, err);
  if (!existing) return;

  // A list held in an element is trimmed where it stands, without a copy.
  if (dest.element && dest.element->type() == ValueType::kList &&
      value.type() == ValueType::kList) {
    RemoveListItems(dest.element, value, err);
    return;
  }
  // ExecuteMinus() takes its left side by value and so works on a copy. If an item is missing, the
  // copy is dropped and the variable keeps all its items.
  Value result = ExecuteMinus(node, *existing, value, err);
  if (err->has_error()) return;
  StoreModified(node, dest, std::move(result));
}

Value ExecuteAssignment(Scope* scope, const BinaryNode* node,
                        const ParseNode* left, const ParseNode* right,
                        Err* err) {
  Destination dest;
  if (!ResolveDestination(scope, node, left, &dest, err)) return Value();

  Value value = right->Evaluate(scope, err);
  if (err->has_error()) return Value();
  // Nothing has been stored yet, so the destination keeps its old value on this error.
  if (value.type() == ValueType::kNone) {
    *err = Err(node->op(), "Operator requires a rvalue.",
               "This thing on the right does not evaluate to a value.");
    err->AppendRange(right->Range());
    return Value();
  }

  switch (node->op().type()) {
    case TokenType::ASSIGN:
      ExecuteAssign(scope, left, right, dest, std::move(value), err);
      break;
    case TokenType::PLUS_ASSIGN:
      ExecutePlusEquals(scope, node, dest, std::move(value), err);
      break;
    // Subtracting only compares with the right side, so the value is not moved as it is for the
    // other two.
    case TokenType::MINUS_ASSIGN:
      ExecuteMinusEquals(node, dest, value, err);
      break;
    default:
      NOTREACHED();
  }
  // The element pointer is still good here: the three operators change the element itself, never
  // the size of the list that holds it.
  if (err->has_error() || !left->AsAccessor()) return Value();
  // Through an accessor the value lands one level inside the variable.
  const Value* stored = dest.element;
  if (!stored) {
    // A Destination keeps no pointer to a variable's value, so the stored one is found again by
    // name.
    const Scope::Record* record = dest.scope->FindOwnValue(dest.name);
    stored = record ? &record->value : nullptr;
  }
  if (stored) stored->CheckNestingDepth(node, err, 1);
  return Value();
}

}  // namespace

Value ExecuteBinaryOperator(Scope* scope, const BinaryNode* node,
                            const ParseNode* left, const ParseNode* right,
                            Err* err) {
  const TokenType op = node->op().type();
  switch (op) {
    // Assignments and logical operators get their nodes unevaluated: the left of an assignment is
    // a place rather than a value, and "&&" and "||" may skip their right side.
    case TokenType::ASSIGN:
    case TokenType::PLUS_ASSIGN:
    case TokenType::MINUS_ASSIGN:
      return ExecuteAssignment(scope, node, left, right, err);
    case TokenType::AND:
    case TokenType::OR:
      return ExecuteLogical(scope, node, left, right, err);
    case TokenType::PLUS:
    case TokenType::MINUS:
    case TokenType::EQUAL:
    case TokenType::NOT_EQUAL:
    case TokenType::LESS:
    case TokenType::LESS_EQUAL:
    case TokenType::GREATER:
    case TokenType::GREATER_EQUAL:
      break;
    // Any other token gives a none value and leaves `err` alone.
    default:
      return Value();
  }

  // Left before right also settles which error is reported when both sides would fail.
  Value left_value = EvaluateOperand(scope, node, left, "left", err);
  if (err->has_error()) return Value();
  Value right_value = EvaluateOperand(scope, node, right, "right", err);
  if (err->has_error()) return Value();

  switch (op) {
    case TokenType::PLUS:
      // Both values are temporaries. Moving them lets a + b + c keep appending to one left list
      // instead of copying it at each step. The flag allows 1 + "a" here.
      return ExecutePlus(node, std::move(left_value), std::move(right_value),
                         true, err);
    case TokenType::MINUS:
      return ExecuteMinus(node, std::move(left_value), right_value, err);
    case TokenType::EQUAL:
      // Equality has no type check, so comparing values of different types is not an error, unlike
      // with "<".
      return Value(node, left_value == right_value);
    case TokenType::NOT_EQUAL:
      return Value(node, !(left_value == right_value));
    default:
      return ExecuteComparison(node, left_value, right_value, err);
  }
}

// The left operand is taken by value and doubles as the result: list + list and string + string
// extend it and return it. The mixed and integer cases build a new value from `node`. Any pair
// without a rule falls through to the error at the end.
Value ExecutePlus(const BinaryNode* node, Value left, Value right,
                  bool allow_integer_plus_string, Err* err) {
  switch (left.type()) {
    case ValueType::kList:
      if (right.type() == ValueType::kList) {
        std::vector<Value>& items = left.list_value();
        for (Value& item : right.list_value()) items.push_back(std::move(item));
        return left;
      }
      // Leaving the switch this way has moved nothing, so the error below can still describe both
      // operands.
      break;
    case ValueType::kString:
      if (right.type() == ValueType::kString) {
        left.string_value() += right.string_value();
        return left;
      }
      if (right.type() == ValueType::kInteger) {
        return Value(node,
                     left.string_value() + std::to_string(right.int_value()));
      }
      break;
    case ValueType::kInteger:
      if (right.type() == ValueType::kInteger)
        return Value(node, WrappingAdd(left.int_value(), right.int_value()));
      // 1 + "a" gives "1a", but only for a plain "+"; "+=" passes false.
      if (right.type() == ValueType::kString && allow_integer_plus_string) {
        return Value(node,
                     std::to_string(left.int_value()) + right.string_value());
      }
      break;
    default:
      break;
  }
  *err = MakeIncompatibleTypesError(node, left, right);
  return Value();
}

Value ExecuteMinus(const BinaryNode* node, Value left, const Value& right,
                   Err* err) {
  if (left.type() == ValueType::kList && right.type() == ValueType::kList) {
    // When an item is missing, `err` is set and the list comes back partly trimmed, so callers
    // must look at `err` before using the result.
    RemoveListItems(&left, right, err);
    return left;
  }
  if (left.type() == ValueType::kInteger &&
      right.type() == ValueType::kInteger) {
    return Value(node, WrappingSubtract(left.int_value(), right.int_value()));
  }
  *err = MakeIncompatibleTypesError(node, left, right);
  return Value();
}

// Removes every element equal to `item` from `*list`, which must be a list. A list as `item`
// stands for its elements, at any depth: [1, 2, 1] minus [1] leaves [2], and minus [[1], [2]]
// leaves []. A nested list is therefore never matched as an element itself.
void RemoveListItems(Value* list, const Value& item, Err* err) {
  switch (item.type()) {
    // Removing nothing is no error, and neither is removing an empty list, whose loop below does
    // not run.
    case ValueType::kNone:
      return;
    case ValueType::kList:
      for (const Value& element : item.list_value()) {
        // Elements are removed one after another, so a repeated one fails: [1, 2] minus [1, 1]
        // drops the 1 and then finds no second one.
        RemoveListItems(list, element, err);
        if (err->has_error()) return;
      }
      return;
    default:
      break;
  }

  std::vector<Value>& items = list->list_value();
  // Kept elements are moved to the front in their old order, so `item` must not itself lie in this
  // list. If the end comes back, nothing matched and the list is unchanged.
  auto removed_begin =
      std::remove_if(items.begin(), items.end(),
                     [&item](const Value& element) { return element == item; });
  if (removed_begin == items.end()) {
    *err = Err(item, "Item not found",
               "You were trying to remove " + item.ToText(true) +
                   "\nfrom the list but it wasn't there.");
    return;
  }
  items.erase(removed_begin, items.end());
}
