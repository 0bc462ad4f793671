#ifndef FUNCTIONS_FUNCTION_TABLE_H_
#define FUNCTIONS_FUNCTION_TABLE_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lang/value.h"

class BlockNode;
class Err;
class FunctionNode;
class ListNode;
class ParseNode;
class Scope;

// The four ways a built-in function is called. Each returns the call's
// result, or none with `err` set.

// Gets its argument list unevaluated and evaluates what it needs itself.
using SelfEvaluatingArgsFunction = Value (*)(Scope* scope,
                                             const FunctionNode* function,
                                             const ListNode* args_list,
                                             Err* err);

// Gets the evaluated arguments and the block unexecuted.
using GenericBlockFunction = Value (*)(Scope* scope,
                                       const FunctionNode* function,
                                       const std::vector<Value>& args,
                                       const BlockNode* block, Err* err);

// Gets the evaluated arguments and the scope the block has already run in;
// that scope's mutable containing scope is the calling scope.
using ExecutedBlockFunction = Value (*)(const FunctionNode* function,
                                        const std::vector<Value>& args,
                                        Scope* block_scope, Err* err);

// Gets the evaluated arguments; a block after the call is refused.
using NoBlockFunction = Value (*)(Scope* scope, const FunctionNode* function,
                                  const std::vector<Value>& args, Err* err);

// The argument nodes of an unevaluated argument list; comments inside the
// parentheses are no arguments.
std::vector<const ParseNode*> ArgumentNodes(const ListNode* args_list);

// One built-in function. Exactly one runner is set; a function whose runner
// is still missing has none and is reported as unknown.
struct BuiltinFunctionInfo {
  SelfEvaluatingArgsFunction self_evaluating_args_runner = nullptr;
  GenericBlockFunction generic_block_runner = nullptr;
  ExecutedBlockFunction executed_block_runner = nullptr;
  NoBlockFunction no_block_runner = nullptr;

  const char* help_short = nullptr;
  const char* help = nullptr;

  bool is_target = false;
};

// Every built-in function by name, built before main() and read-only after.
class BuiltinFunctionTable {
 public:
  using Map = std::map<std::string_view, BuiltinFunctionInfo>;

  // The process-wide table.
  static const Map& Get();

  // The entry for `name`, or null.
  static const BuiltinFunctionInfo* Find(std::string_view name);

  // The entry for `name`, inserting an empty one; only while building.
  static BuiltinFunctionInfo& GetOrAddEntry(std::string_view name);

 private:
  static Map& GetMutable();
};

// Runs one function call: a template visible from `scope` first, else the
// built-in function of that name. `block` may be null.
Value RunFunction(Scope* scope, const FunctionNode* function,
                  const ListNode* args_list, const BlockNode* block, Err* err);

// Refuses guarded blocks (configs, targets, toolchains, templates...) nested
// in one another. Lives on the stack of one runner call and removes its mark
// from its scope when it ends.
class NonNestableBlock {
 public:
  // `description` is static text naming the kind of block.
  NonNestableBlock(Scope* scope, const FunctionNode* function,
                   const char* description);
  ~NonNestableBlock();

  NonNestableBlock(const NonNestableBlock&) = delete;
  NonNestableBlock& operator=(const NonNestableBlock&) = delete;

  // False with "Can't nest these things." when a guarded block encloses
  // the scope; otherwise places the mark.
  bool Enter(Err* err);

 private:
  Scope* scope_;
  const FunctionNode* function_;
  const char* description_;
  bool entered_ = false;
};

// The scope property marking a scope a declare_args() block runs in.
extern const int kDeclareArgsPropertyKey;

// False with "Incorrect arguments." unless `args` is one string.
bool EnsureSingleStringArgument(const FunctionNode* function,
                                const std::vector<Value>& args, Err* err);

// False with an error at `node` when `scope` runs inside an import.
bool EnsureNotProcessingImport(const ParseNode* node, const Scope* scope,
                               Err* err);

// False with an error at `node` when `scope` runs inside the build config.
bool EnsureNotProcessingBuildConfig(const ParseNode* node, const Scope* scope,
                                    Err* err);

// False with an error at `node` when a declare_args() block reads a value
// that the same block defined in `found_scope` (null: no scope holds it).
bool EnsureNotReadingFromSameDeclareArgs(const ParseNode* node,
                                         const Scope* current_scope,
                                         const Scope* found_scope, Err* err);

// Prepares the scope a target's block runs in: the target defaults for
// `target_type` and "target_name" from the single string argument.
bool FillTargetBlockScope(const Scope* scope, const FunctionNode* function,
                          const std::string& target_type,
                          const BlockNode* block,
                          const std::vector<Value>& args, Scope* block_scope,
                          Err* err);

// Sets "This function call requires a block." at the call's name.
void ReportBlockRequired(const FunctionNode* function, Err* err);

// False with "Unexpected '{'." when `block` is set.
bool EnsureNoBlock(const FunctionNode* function, const BlockNode* block,
                   Err* err);

#endif  // FUNCTIONS_FUNCTION_TABLE_H_
