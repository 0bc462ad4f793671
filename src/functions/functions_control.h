#ifndef FUNCTIONS_FUNCTIONS_CONTROL_H_
#define FUNCTIONS_FUNCTIONS_CONTROL_H_

#include <vector>

#include "lang/value.h"

class BlockNode;
class Err;
class FunctionNode;
class ListNode;
class Scope;

// assert(condition[, message]): fails the run when the condition is false.
Value RunAssert(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, Err* err);
extern const char kAssert_HelpShort[];
extern const char kAssert_Help[];

// defined(name) or defined(scope.member): whether a variable is stored.
Value RunDefined(Scope* scope, const FunctionNode* function,
                 const ListNode* args_list, Err* err);
extern const char kDefined_HelpShort[];
extern const char kDefined_Help[];

// foreach(loop_var, list) { ... }: runs the call's block once per item.
Value RunForeach(Scope* scope, const FunctionNode* function,
                 const ListNode* args_list, Err* err);
extern const char kForeach_HelpShort[];
extern const char kForeach_Help[];

// print(...): writes the arguments' text on one line.
Value RunPrint(Scope* scope, const FunctionNode* function,
               const std::vector<Value>& args, Err* err);
extern const char kPrint_HelpShort[];
extern const char kPrint_Help[];

// getenv(name): the environment variable's value, or "".
Value RunGetenv(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, Err* err);
extern const char kGetenv_HelpShort[];
extern const char kGetenv_Help[];

// set_sources_assignment_filter(patterns): filters later "sources" values.
Value RunSetSourcesAssignmentFilter(Scope* scope, const FunctionNode* function,
                                    const std::vector<Value>& args, Err* err);
extern const char kSetSourcesAssignmentFilter_HelpShort[];
extern const char kSetSourcesAssignmentFilter_Help[];

// set_defaults(type) { ... }: default values for targets of a type or for
// invocations of a template.
Value RunSetDefaults(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>& args, const BlockNode* block,
                     Err* err);
extern const char kSetDefaults_HelpShort[];
extern const char kSetDefaults_Help[];

#endif  // FUNCTIONS_FUNCTIONS_CONTROL_H_
