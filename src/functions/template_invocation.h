#ifndef FUNCTIONS_TEMPLATE_INVOCATION_H_
#define FUNCTIONS_TEMPLATE_INVOCATION_H_

#include <string>
#include <vector>

#include "lang/value.h"

class BlockNode;
class Err;
class FunctionNode;
class Scope;
class Template;

// The runner of template(): defines a template named by the one string
// argument whose body is `block`, closed over the calling scope.
Value RunTemplate(Scope* scope, const FunctionNode* function,
                  const std::vector<Value>& args, const BlockNode* block,
                  Err* err);
extern const char kTemplate_HelpShort[];
extern const char kTemplate_Help[];

// Invokes `templ` under the name `template_name` from `scope`: runs the
// invocation's `block` (required) in a scope of its own, then the template's
// body with that scope as "invoker" and the argument as "target_name".
// Returns the body's value, or none with `err` set.
Value InvokeTemplate(const Template* templ, Scope* scope,
                     const FunctionNode* invocation,
                     const std::string& template_name,
                     const std::vector<Value>& args, const BlockNode* block,
                     Err* err);

#endif  // FUNCTIONS_TEMPLATE_INVOCATION_H_
