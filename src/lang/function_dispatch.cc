#include "lang/function_dispatch.h"

#include <atomic>

#include "lang/err.h"
#include "lang/parse_tree.h"

namespace {

// Without the functions layer there is no function to call and no
// declare_args() block that could be running.
class NoFunctionDispatcher : public FunctionDispatcher {
 public:
  Value RunFunction(Scope*, const FunctionNode* function, const ListNode*,
                    const BlockNode*, Err* err) override {
    *err = Err(function->function(), "Unknown function.");
    return Value();
  }

  bool EnsureNotReadingFromSameDeclareArgs(const ParseNode*, const Scope*,
                                           const Scope*, Err*) override {
    return true;
  }
};

// Atomic so that installing and reading on different threads is never a
// data race, even in tests that swap dispatchers.
std::atomic<FunctionDispatcher*> g_dispatcher{nullptr};

}  // namespace

FunctionDispatcher::~FunctionDispatcher() = default;

FunctionDispatcher* SetFunctionDispatcher(FunctionDispatcher* dispatcher) {
  return g_dispatcher.exchange(dispatcher);
}

FunctionDispatcher* GetFunctionDispatcher() {
  FunctionDispatcher* dispatcher = g_dispatcher.load();
  if (dispatcher) return dispatcher;
  // Never destroyed, so that it outlives every thread that might evaluate.
  static FunctionDispatcher* const no_functions = new NoFunctionDispatcher;
  return no_functions;
}
