/*
 * Connects the language's dispatcher interface to the free functions that run the built-ins.
 * Installing registers one shared, stateless dispatcher object, created on first use, through
 * which evaluation then reaches those functions.
 */
#include "functions/install.h"

#include "functions/function_table.h"
#include "lang/function_dispatch.h"

namespace {

class BuiltinFunctionDispatcher : public FunctionDispatcher {
 public:
  Value RunFunction(Scope* scope, const FunctionNode* function,
                    const ListNode* args, const BlockNode* block,
                    Err* err) override {
    // The leading :: picks the free function; without it the name would find this member first and
    // the call would recurse without end.
    return ::RunFunction(scope, function, args, block, err);
  }

  bool EnsureNotReadingFromSameDeclareArgs(const ParseNode* reader,
                                           const Scope* current_scope,
                                           const Scope* found_scope,
                                           Err* err) override {
    return ::EnsureNotReadingFromSameDeclareArgs(reader, current_scope,
                                                 found_scope, err);
  }
};

}  // namespace

FunctionDispatcher* GetBuiltinFunctionDispatcher() {
  // Never destroyed, so that it outlives every thread that might evaluate.
  static FunctionDispatcher* const dispatcher = new BuiltinFunctionDispatcher;
  return dispatcher;
}

void InstallBuiltinFunctions() {
  SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
}
