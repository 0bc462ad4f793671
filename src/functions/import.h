#ifndef FUNCTIONS_IMPORT_H_
#define FUNCTIONS_IMPORT_H_

#include <vector>

#include "lang/value.h"

class Err;
class FunctionNode;
class Scope;

// import(file): runs the file once per toolchain, in a scope below the
// toolchain's build config, and copies what it defines into the calling
// scope. Fails with "<file> is part of an import loop." when the file is
// already being imported by this thread, or by a chain of threads that
// waits for this one.
Value RunImport(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, Err* err);
extern const char kImport_HelpShort[];
extern const char kImport_Help[];

#endif  // FUNCTIONS_IMPORT_H_
