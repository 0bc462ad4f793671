#ifndef FUNCTIONS_DECLARE_ARGS_H_
#define FUNCTIONS_DECLARE_ARGS_H_

#include <vector>

#include "lang/value.h"

class BlockNode;
class Err;
class FunctionNode;
class Scope;

// declare_args() { ... }: declares the values the block sets as build
// arguments of the calling scope's toolchain, and sets each in the calling
// scope to its override or its default. The arguments are ignored.
Value RunDeclareArgs(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>& args, const BlockNode* block,
                     Err* err);
extern const char kDeclareArgs_HelpShort[];
extern const char kDeclareArgs_Help[];

#endif  // FUNCTIONS_DECLARE_ARGS_H_
