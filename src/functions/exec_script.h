#ifndef FUNCTIONS_EXEC_SCRIPT_H_
#define FUNCTIONS_EXEC_SCRIPT_H_

#include <vector>

#include "lang/value.h"

class Err;
class FunctionNode;
class Scope;

// exec_script(filename[, arguments[, input_conversion[, file_dependencies]]]):
// runs the script through the run's interpreter in the build directory,
// waits for it, and converts its standard output. Blocks the calling worker
// thread while the script runs.
Value RunExecScript(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, Err* err);
extern const char kExecScript_HelpShort[];
extern const char kExecScript_Help[];

#endif  // FUNCTIONS_EXEC_SCRIPT_H_
