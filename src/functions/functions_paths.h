#ifndef FUNCTIONS_FUNCTIONS_PATHS_H_
#define FUNCTIONS_FUNCTIONS_PATHS_H_

#include <vector>

#include "lang/value.h"

class Err;
class FunctionNode;
class Scope;

// The built-in functions that compute paths and names from texts and labels
// alone: nothing they name needs to exist or to be defined. They read only
// the calling scope, its settings and the build settings, so they run on any
// worker thread without locks. Each returns none with `err` set on failure.

// rebase_path(input[, new_base[, current_base]]): rewrites a path or a list
// of paths relative to new_base, or as file system paths without one.
extern const char kRebasePath_HelpShort[];
extern const char kRebasePath_Help[];
Value RunRebasePath(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, Err* err);

// get_path_info(input, what): one part of a path, or of each path of a list.
extern const char kGetPathInfo_HelpShort[];
extern const char kGetPathInfo_Help[];
Value RunGetPathInfo(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>& args, Err* err);

// get_label_info(label, what): a name or directory derived from a label.
extern const char kGetLabelInfo_HelpShort[];
extern const char kGetLabelInfo_Help[];
Value RunGetLabelInfo(Scope* scope, const FunctionNode* function,
                      const std::vector<Value>& args, Err* err);

#endif  // FUNCTIONS_FUNCTIONS_PATHS_H_
