#ifndef LANG_FUNCTION_DISPATCH_H_
#define LANG_FUNCTION_DISPATCH_H_

#include "lang/value.h"

class BlockNode;
class Err;
class FunctionNode;
class ListNode;
class ParseNode;
class Scope;

// What evaluation needs of the built-in functions and templates, which live
// in a higher layer. That layer installs its implementation once at start-up,
// before any build file runs; evaluation reaches it from every worker thread.
class FunctionDispatcher {
 public:
  virtual ~FunctionDispatcher();

  // Runs the call `function` (a template visible from `scope` first, else a
  // built-in function). `block` may be null. Returns the call's result, or
  // none with `err` set.
  virtual Value RunFunction(Scope* scope, const FunctionNode* function,
                            const ListNode* args, const BlockNode* block,
                            Err* err) = 0;

  // False with `err` set when `reader` reads, from inside a declare_args()
  // block, a variable that the same block defined in `found_scope` (null for
  // a value that no scope holds).
  virtual bool EnsureNotReadingFromSameDeclareArgs(const ParseNode* reader,
                                                   const Scope* current_scope,
                                                   const Scope* found_scope,
                                                   Err* err) = 0;
};

// Installs `dispatcher` (not owned; null uninstalls) and returns the one
// installed before.
FunctionDispatcher* SetFunctionDispatcher(FunctionDispatcher* dispatcher);

// The installed dispatcher. Until one is installed, a stand-in that knows no
// function ("Unknown function.") and has no declare_args() to guard.
FunctionDispatcher* GetFunctionDispatcher();

#endif  // LANG_FUNCTION_DISPATCH_H_
