#ifndef FUNCTIONS_ITEM_FUNCTIONS_H_
#define FUNCTIONS_ITEM_FUNCTIONS_H_

#include <vector>

#include "lang/value.h"

class BlockNode;
class Err;
class FunctionNode;
class Scope;

// The built-in functions that define the items other than targets (configs,
// pools, toolchains), the tools of a toolchain, and the default toolchain.
// Each returns none; failures are reported through `err`.

// The scope property that toolchain() sets on its block scope while the
// block runs; its value is the Toolchain being defined.
extern const int kToolchainPropertyKey;

// config(name) { ... }: the block has already run in `block_scope`.
extern const char kConfig[];
extern const char kConfig_HelpShort[];
extern const char kConfig_Help[];
Value RunConfig(const FunctionNode* function, const std::vector<Value>& args,
                Scope* block_scope, Err* err);

// pool(name) { depth = ... }: the block has already run in `block_scope`.
extern const char kPool[];
extern const char kPool_HelpShort[];
extern const char kPool_Help[];
Value RunPool(const FunctionNode* function, const std::vector<Value>& args,
              Scope* block_scope, Err* err);

// toolchain(name) { ... }: runs the block, in which tool() adds tools.
extern const char kToolchain[];
extern const char kToolchain_HelpShort[];
extern const char kToolchain_Help[];
Value RunToolchain(Scope* scope, const FunctionNode* function,
                   const std::vector<Value>& args, const BlockNode* block,
                   Err* err);

// tool(name) { ... }: only inside a toolchain() block.
extern const char kTool[];
extern const char kTool_HelpShort[];
extern const char kTool_Help[];
Value RunTool(Scope* scope, const FunctionNode* function,
              const std::vector<Value>& args, const BlockNode* block, Err* err);

// set_default_toolchain(label): only in the build config; takes effect only
// in the default toolchain's run of it, where the loader offers its Label
// under kDefaultToolchainPropertyKey (run/loader.h).
extern const char kSetDefaultToolchain[];
extern const char kSetDefaultToolchain_HelpShort[];
extern const char kSetDefaultToolchain_Help[];
Value RunSetDefaultToolchain(Scope* scope, const FunctionNode* function,
                             const std::vector<Value>& args, Err* err);

#endif  // FUNCTIONS_ITEM_FUNCTIONS_H_
