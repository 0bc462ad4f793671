#ifndef LANG_OPERATORS_H_
#define LANG_OPERATORS_H_

#include "lang/value.h"

class BinaryNode;
class Err;
class ParseNode;
class Scope;

// Evaluates the binary expression `node` (whose operands are `left` and
// `right`) in `scope`: the assignments "=", "+=" and "-=", "&&" and "||"
// (which skip the right side when the left decides), "+", "-" and the
// comparisons. Returns none with `err` set on failure; an assignment always
// returns none.
Value ExecuteBinaryOperator(Scope* scope, const BinaryNode* node,
                            const ParseNode* left, const ParseNode* right,
                            Err* err);

// `left` + `right` for lists, strings and integers. With
// `allow_integer_plus_string` an integer may also precede a string. Returns
// none with `err` set for other combinations.
Value ExecutePlus(const BinaryNode* node, Value left, Value right,
                  bool allow_integer_plus_string, Err* err);

// `left` - `right` for integers, and for lists (see RemoveListItems()).
// Returns none with `err` set for other combinations.
Value ExecuteMinus(const BinaryNode* node, Value left, const Value& right,
                   Err* err);

// Removes from the list `list` every element equal to `item`, or to any
// element of `item` when that is a list (recursively). Sets `err` when an
// item removes nothing; a none item removes nothing without an error.
void RemoveListItems(Value* list, const Value& item, Err* err);

#endif  // LANG_OPERATORS_H_
