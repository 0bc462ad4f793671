/*
 * Implements a typed value holding a boolean, integer, string, list or scope, where type_ decides
 * which payload member counts. Copying duplicates list items one by one and obtains a new scope
 * from CopyAsClosure, while moving hands the payload over. Depth measurement, printing and
 * equality recurse through lists and scopes. A scope value may have a null scope pointer, so each
 * method that uses the scope tests it first.
 */
#include "lang/value.h"

#include <algorithm>
#include <string>
#include <utility>

#include "lang/err.h"
#include "lang/scope.h"

Value::Value() = default;

// Sets no payload; a scope can be attached afterwards with SetScopeValue.
Value::Value(const ParseNode* origin, ValueType type)
    : type_(type), origin_(origin) {}

Value::Value(const ParseNode* origin, bool bool_val)
    : type_(ValueType::kBoolean), origin_(origin), boolean_value_(bool_val) {}

Value::Value(const ParseNode* origin, int64_t int_val)
    : type_(ValueType::kInteger), origin_(origin), int_value_(int_val) {}

Value::Value(const ParseNode* origin, std::string str_val)
    : type_(ValueType::kString),
      origin_(origin),
      string_value_(std::move(str_val)) {}

// Without this overload a string literal would convert to bool, which C++ prefers over building a
// std::string.
Value::Value(const ParseNode* origin, const char* str_val)
    : type_(ValueType::kString), origin_(origin), string_value_(str_val) {}

Value::Value(const ParseNode* origin, std::unique_ptr<Scope> scope)
    : type_(ValueType::kScope),
      origin_(origin),
      scope_value_(std::move(scope)) {}

Value::Value(const Value& other)
    : type_(other.type_),
      origin_(other.origin_),
      boolean_value_(other.boolean_value_),
      int_value_(other.int_value_),
      string_value_(other.string_value_),
      list_value_(other.list_value_) {
  // The scope is held by a unique_ptr and cannot be copied as a member, so it is left null above
  // and filled here.
  if (type_ == ValueType::kScope && other.scope_value_)
    scope_value_ = other.scope_value_->CopyAsClosure();
}

Value::Value(Value&& other) noexcept = default;

Value::~Value() { Clear(); }

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  // Copy first: `other` may live inside this value's own payload.
  Value copy(other);
  *this = std::move(copy);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  type_ = other.type_;
  origin_ = other.origin_;
  boolean_value_ = other.boolean_value_;
  int_value_ = other.int_value_;
  string_value_ = std::move(other.string_value_);
  list_value_ = std::move(other.list_value_);
  // `other` keeps its type but loses its scope, so a moved-from scope value has a null scope
  // pointer.
  scope_value_ = std::move(other.scope_value_);
  return *this;
}

// Leaves type_ and origin_ alone; move assignment sets them right after calling this.
void Value::Clear() {
  string_value_.clear();
  while (!list_value_.empty()) list_value_.pop_back();
  scope_value_.reset();
}

// Counts a list or scope as one level plus its deepest content, and a plain value as 0: [[1], 2]
// has depth 2, and an empty list 1. The search goes no deeper than needed to tell that `limit` is
// exceeded, so a result above `limit` means "too deep" and not the exact depth.
int Value::NestingDepth(int limit) const {
  if (limit < 0) return 0;
  int deepest = 0;
  if (type_ == ValueType::kList) {
    for (const Value& item : list_value_) {
      deepest = std::max(deepest, item.NestingDepth(limit - 1));
      // An item's result cannot exceed `limit` here, so later items could not change the answer.
      if (deepest >= limit) break;
    }
  } else if (type_ == ValueType::kScope && scope_value_) {
    deepest = scope_value_->OwnValueNestingDepth(limit - 1);
  } else {
    return 0;
  }
  return deepest + 1;
}

bool Value::CheckNestingDepth(const ParseNode* node, Err* err,
                              int room) const {
  // `room` levels are set aside, so a value must be that much shallower than the maximum to pass.
  const int limit = kMaxNestingDepth - room;
  if (NestingDepth(limit) <= limit) return true;
  *err = Err(node, "Lists and scopes nested too deeply.",
             "Lists and scopes may hold one another at most " +
                 std::to_string(kMaxNestingDepth) +
                 " levels deep,\nand this value would go deeper.");
  return false;
}

// Replaces and destroys any earlier scope but does not change type_.
void Value::SetScopeValue(std::unique_ptr<Scope> scope) {
  scope_value_ = std::move(scope);
}

namespace {

// Writes `str` so that reading it back as a string literal gives `str`
// again: '$' and '"' are escaped, and a backslash that would otherwise start
// an escape is doubled.
void AppendQuoted(const std::string& str, std::string* out) {
  out->push_back('"');
  for (size_t i = 0; i < str.size(); i++) {
    char c = str[i];
    // Looks at the previous character of the input, not of the output. For a backslash followed by
    // a quote, the backslash is doubled here and the quote then gets its own, giving three
    // backslashes and the quote. A backslash before an ordinary letter stays single.
    if (i > 0 && str[i - 1] == '\\' && (c == '"' || c == '$' || c == '\\'))
      out->push_back('\\');
    if (c == '$' || c == '"') out->push_back('\\');
    out->push_back(c);
  }
  // A final backslash would otherwise escape the closing quote.
  if (!str.empty() && str.back() == '\\') out->push_back('\\');
  out->push_back('"');
}

}  // namespace

// `quote_strings` matters only when this value is itself a string; strings inside lists and scopes
// are always quoted.
std::string Value::ToText(bool quote_strings) const {
  switch (type_) {
    case ValueType::kNone:
      return "<void>";
    case ValueType::kBoolean:
      return boolean_value_ ? "true" : "false";
    case ValueType::kInteger:
      return std::to_string(int_value_);
    case ValueType::kString: {
      if (!quote_strings) return string_value_;
      std::string result;
      AppendQuoted(string_value_, &result);
      return result;
    }
    case ValueType::kList: {
      std::string result = "[";
      for (size_t i = 0; i < list_value_.size(); i++) {
        if (i > 0) result += ", ";
        result += list_value_[i].ToText(true);
      }
      result.push_back(']');
      return result;
    }
    case ValueType::kScope:
      return ScopeToText();
  }
  return std::string();
}

// Leaves `err` untouched on a match and builds the message text only on a mismatch.
bool Value::CheckType(ValueType want, Err* err) const {
  if (type_ == want) return true;
  *err = Err(*this, std::string("This is not a ") + DescribeType(want) + ".",
             std::string("Instead I see a ") + DescribeType(type_) + " = " +
                 ToText(true));
  return false;
}

// static
const char* Value::DescribeType(ValueType type) {
  switch (type) {
    case ValueType::kNone:
      return "none";
    case ValueType::kBoolean:
      return "boolean";
    case ValueType::kInteger:
      return "integer";
    case ValueType::kString:
      return "string";
    case ValueType::kList:
      return "list";
    case ValueType::kScope:
      return "scope";
  }
  return "UNKNOWN";
}

bool Value::operator==(const Value& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case ValueType::kNone:
      // Two values without content are never equal, so a list containing one does not equal its
      // own copy.
      return false;
    case ValueType::kBoolean:
      return boolean_value_ == other.boolean_value_;
    case ValueType::kInteger:
      return int_value_ == other.int_value_;
    case ValueType::kString:
      return string_value_ == other.string_value_;
    case ValueType::kList:
      // Compares sizes, then items in order with this same operator.
      return list_value_ == other.list_value_;
    case ValueType::kScope:
      return ScopesEqual(other);
  }
  return false;
}

std::string Value::ScopeToText() const {
  if (!scope_value_) return "{ }";
  // Only the scope's own values, in name order.
  Scope::KeyValueMap values = scope_value_->GetOwnValues();
  if (values.empty()) return "{ }";
  std::string result = "{\n";
  for (const auto& [name, value] : values) {
    result += "  ";
    result += name;
    result += " = ";
    // Nested scopes get no extra indentation, as their text is inserted unchanged.
    result += value.ToText(true);
    result += "\n";
  }
  result += "}";
  return result;
}

bool Value::ScopesEqual(const Value& other) const {
  const Scope* left = scope_value_.get();
  const Scope* right = other.scope_value_.get();
  // A null scope on either side, or a left scope that has a containing scope, makes the result
  // false even when comparing a value with itself.
  if (!left || !right || left->containing()) return false;
  // The loop visits only the left names, so this is what rejects {a = 1} against {a = 1, b = 2}.
  if (left->own_value_count() != right->own_value_count()) return false;
  for (const auto& [name, value] : left->GetOwnValues()) {
    const Value* found = right->FindStoredValue(name);
    // The found value is the left operand.
    if (!found || !(*found == value)) return false;
  }
  return true;
}
