#ifndef LANG_NODE_VALUE_REF_H_
#define LANG_NODE_VALUE_REF_H_

#include "lang/value.h"

class Err;
class ParseNode;
class Scope;

// The value of a node for a caller that only reads it, such as a built-in
// function reading one of its arguments: a variable is pointed at instead of
// copied. The pointer is valid only until that variable is reassigned or
// removed, so the holder lives in one function call.
struct NodeValueRef {
  // Evaluates `node` in `scope` and checks that the result has the type
  // `want`. False with `err` set (placed at `node`) on failure.
  bool Evaluate(Scope* scope, const ParseNode* node, ValueType want, Err* err);

  // The result: the pointed-at variable, else `owned`.
  const Value& value() const { return pointer ? *pointer : owned; }

  // The variable's stored value when `node` is an identifier, else null.
  const Value* pointer = nullptr;
  // The result of evaluating any other node.
  Value owned;
};

#endif  // LANG_NODE_VALUE_REF_H_
