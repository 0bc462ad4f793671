#ifndef LANG_VALUE_H_
#define LANG_VALUE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Err;
class ParseNode;
class Scope;

// The type of a build-language value. The numbers are fixed.
enum class ValueType : int32_t {
  kNone = 0,
  kBoolean = 1,
  kInteger = 2,
  kString = 3,
  kList = 4,
  kScope = 5,
};

// The one runtime value of the build language: a type, the parse node that
// produced it (for error locations; may be null) and the payload of that
// type. A value owns its payload; it is used by one thread at a time.
class Value {
 public:
  // A none value without an origin.
  Value();
  // A value of `type` with the empty payload: false, 0, "", [] or no scope.
  Value(const ParseNode* origin, ValueType type);
  Value(const ParseNode* origin, bool bool_val);
  Value(const ParseNode* origin, int64_t int_val);
  Value(const ParseNode* origin, std::string str_val);
  // Keeps a string literal from binding to the boolean constructor.
  Value(const ParseNode* origin, const char* str_val);
  // Takes ownership of `scope` without copying it.
  Value(const ParseNode* origin, std::unique_ptr<Scope> scope);

  // Strings and lists are copied deeply, a scope as a closure.
  Value(const Value& other);
  Value(Value&& other) noexcept;
  ~Value();

  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;

  ValueType type() const { return type_; }

  // Null for values the program makes on its own.
  const ParseNode* origin() const { return origin_; }
  void set_origin(const ParseNode* origin) { origin_ = origin; }

  // Payload access; the caller has established the type first.
  bool& boolean_value() { return boolean_value_; }
  bool boolean_value() const { return boolean_value_; }
  int64_t& int_value() { return int_value_; }
  int64_t int_value() const { return int_value_; }
  std::string& string_value() { return string_value_; }
  const std::string& string_value() const { return string_value_; }
  std::vector<Value>& list_value() { return list_value_; }
  const std::vector<Value>& list_value() const { return list_value_; }
  // Null for a scope value that has not been given its scope yet.
  Scope* scope_value() { return scope_value_.get(); }
  const Scope* scope_value() const { return scope_value_.get(); }
  // Gives a scope value its scope, destroying any earlier one.
  void SetScopeValue(std::unique_ptr<Scope> scope);

  // The text form; strings are quoted and escaped when `quote_strings` is
  // set. List elements are always quoted.
  std::string ToText(bool quote_strings) const;

  // True when the value is of type `want`; otherwise sets `err` at the value
  // ("This is not a <want>.") and returns false.
  bool CheckType(ValueType want, Err* err) const;

  // How deep lists and scopes may hold one another (a list of strings is one
  // level): copying, comparing, printing and freeing a value each go one
  // call deeper per level, so the depth is bounded where values are built.
  static constexpr int kMaxNestingDepth = 500;

  // The levels of lists and scopes in this value (0 for any other type),
  // counted no further than `limit` + 1.
  int NestingDepth(int limit = kMaxNestingDepth) const;

  // True when the value nests no deeper than `kMaxNestingDepth` - `room`;
  // otherwise sets `err` at `node` and returns false. `room` is the levels
  // the value is about to be put under.
  bool CheckNestingDepth(const ParseNode* node, Err* err, int room = 0) const;

  // "none", "boolean", "integer", "string", "list", "scope"; "UNKNOWN" for
  // any other number.
  static const char* DescribeType(ValueType type);

  // none never equals anything, itself included.
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

 private:
  // Frees the payload, list elements last to first.
  void Clear();

  // The parts of ToText() and operator== that need the scope's contents.
  std::string ScopeToText() const;
  bool ScopesEqual(const Value& other) const;

  ValueType type_ = ValueType::kNone;
  const ParseNode* origin_ = nullptr;

  bool boolean_value_ = false;
  int64_t int_value_ = 0;
  std::string string_value_;
  std::vector<Value> list_value_;
  std::unique_ptr<Scope> scope_value_;
};

#endif  // LANG_VALUE_H_
