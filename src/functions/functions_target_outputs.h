#ifndef FUNCTIONS_FUNCTIONS_TARGET_OUTPUTS_H_
#define FUNCTIONS_FUNCTIONS_TARGET_OUTPUTS_H_

#include <vector>

#include "lang/value.h"

class Err;
class FunctionNode;
class Scope;

// The built-in functions that compute output file names while build files
// run. They run on the worker thread of the calling file and only read what
// that file's run has made. Each returns none with `err` set on failure.

// get_target_outputs(label): the outputs of a target that the calling file
// has already defined, as a list of paths.
extern const char kGetTargetOutputs_HelpShort[];
extern const char kGetTargetOutputs_Help[];
Value RunGetTargetOutputs(Scope* scope, const FunctionNode* function,
                          const std::vector<Value>& args, Err* err);

// process_file_template(sources, template): the source placeholders of the
// template expanded for each source, source after source.
extern const char kProcessFileTemplate_HelpShort[];
extern const char kProcessFileTemplate_Help[];
Value RunProcessFileTemplate(Scope* scope, const FunctionNode* function,
                             const std::vector<Value>& args, Err* err);

#endif  // FUNCTIONS_FUNCTIONS_TARGET_OUTPUTS_H_
