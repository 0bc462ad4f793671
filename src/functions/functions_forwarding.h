#ifndef FUNCTIONS_FUNCTIONS_FORWARDING_H_
#define FUNCTIONS_FUNCTIONS_FORWARDING_H_

#include "lang/value.h"

class Err;
class FunctionNode;
class ListNode;
class Scope;

// forward_variables_from(from_scope, names or "*"[, excluded]): copies
// variables of another scope into the calling scope.
Value RunForwardVariablesFrom(Scope* scope, const FunctionNode* function,
                              const ListNode* args_list, Err* err);
extern const char kForwardVariablesFrom_HelpShort[];
extern const char kForwardVariablesFrom_Help[];

// not_needed([from_scope, ]names or "*"[, excluded]): marks variables used
// so that leaving them unread is no error.
Value RunNotNeeded(Scope* scope, const FunctionNode* function,
                   const ListNode* args_list, Err* err);
extern const char kNotNeeded_HelpShort[];
extern const char kNotNeeded_Help[];

#endif  // FUNCTIONS_FUNCTIONS_FORWARDING_H_
