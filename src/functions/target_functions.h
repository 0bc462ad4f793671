/*
 * Declares the entry points behind the build language's target functions, each a Run function
 * paired with a short and a long help text. Most runners receive an unevaluated block and go
 * through DeclareTargetOfType, which runs the block and then hands its scope to the target
 * generator. RunCopy instead receives a scope whose block has already run. RunTarget takes the
 * type as an argument and chooses between a template and a built-in type when called. The Value
 * they return carries no result, so a caller learns of failure only from `err`.
 */
#ifndef FUNCTIONS_TARGET_FUNCTIONS_H_
#define FUNCTIONS_TARGET_FUNCTIONS_H_

#include <string>
#include <vector>

#include "lang/value.h"

// Forward declarations are enough because these classes appear here only behind pointers. A source
// file that looks inside them needs their own headers.
class BlockNode;
class Err;
class FunctionNode;
class Scope;

// The built-in functions that declare a target. Each returns none; failures
// are reported through `err`.

// Shared body of the per-type runners and of target() for a built-in type:
// guards, block scope with target defaults and "target_name", the block, the
// target generator and the unused-value check.
Value DeclareTargetOfType(const std::string& target_type, Scope* scope,
                          const FunctionNode* function,
                          const std::vector<Value>& args,
                          const BlockNode* block, Err* err);

// A const object at namespace scope has internal linkage by default in C++, so the file defining
// these texts must see this `extern` declaration first or repeat `extern`; otherwise other files
// fail to link.
extern const char kAction_HelpShort[];
extern const char kAction_Help[];
Value RunAction(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, const BlockNode* block,
                Err* err);

extern const char kActionForeach_HelpShort[];
extern const char kActionForeach_Help[];
// Shares ActionTargetGenerator with action(); only the OutputType handed to the generator tells
// the two apart.
Value RunActionForeach(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err);

extern const char kBundleData_HelpShort[];
extern const char kBundleData_Help[];
Value RunBundleData(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, const BlockNode* block,
                    Err* err);

extern const char kCreateBundle_HelpShort[];
extern const char kCreateBundle_Help[];
Value RunCreateBundle(Scope* scope, const FunctionNode* function,
                      const std::vector<Value>& args, const BlockNode* block,
                      Err* err);

// The only executed-block target function: the dispatcher has already run
// the block in `block_scope`, without target defaults or "target_name".
extern const char kCopy_HelpShort[];
extern const char kCopy_Help[];
// The parameter order differs from the other runners, and there is no BlockNode. Whatever the
// block should see must be in scope before the dispatcher runs it, as adding it here would be too
// late.
Value RunCopy(const FunctionNode* function, const std::vector<Value>& args,
              Scope* block_scope, Err* err);

extern const char kExecutable_HelpShort[];
// A pointer, unlike the array kAction_Help. The definition must have the same type, and sizeof
// gives the size of the pointer, not of the text.
extern const char* const kExecutable_Help;
Value RunExecutable(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, const BlockNode* block,
                    Err* err);

extern const char kGeneratedFile_HelpShort[];
extern const char kGeneratedFile_Help[];
Value RunGeneratedFile(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err);

extern const char kGroup_HelpShort[];
extern const char kGroup_Help[];
Value RunGroup(Scope* scope, const FunctionNode* function,
               const std::vector<Value>& args, const BlockNode* block,
               Err* err);

extern const char kLoadableModule_HelpShort[];
extern const char* const kLoadableModule_Help;
Value RunLoadableModule(Scope* scope, const FunctionNode* function,
                        const std::vector<Value>& args, const BlockNode* block,
                        Err* err);

extern const char kRustLibrary_HelpShort[];
extern const char* const kRustLibrary_Help;
Value RunRustLibrary(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>& args, const BlockNode* block,
                     Err* err);

extern const char kRustProcMacro_HelpShort[];
extern const char* const kRustProcMacro_Help;
Value RunRustProcMacro(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err);

extern const char kSharedLibrary_HelpShort[];
extern const char* const kSharedLibrary_Help;
Value RunSharedLibrary(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err);

extern const char kSourceSet_HelpShort[];
extern const char* const kSourceSet_Help;
// Like executables and the other library types, ends in BinaryTargetGenerator, so a change to that
// class reaches all of them.
Value RunSourceSet(Scope* scope, const FunctionNode* function,
                   const std::vector<Value>& args, const BlockNode* block,
                   Err* err);

extern const char kStaticLibrary_HelpShort[];
extern const char* const kStaticLibrary_Help;
Value RunStaticLibrary(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err);

// target(type, name) { ... }: a template named `type` when one is visible,
// else the built-in target type.
extern const char kTarget_HelpShort[];
extern const char kTarget_Help[];
// Needs exactly two strings, type then name, where the per-type runners take the name alone. For
// target("executable", "t") the name "t" ends up in the label.
Value RunTarget(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, const BlockNode* block,
                Err* err);

#endif  // FUNCTIONS_TARGET_FUNCTIONS_H_
