#ifndef FUNCTIONS_FUNCTIONS_FILES_H_
#define FUNCTIONS_FUNCTIONS_FILES_H_

#include <vector>

#include "lang/value.h"

class Err;
class FunctionNode;
class Scope;

// read_file(filename, input_conversion): the file's contents converted as
// the input conversion names; the file becomes a generation dependency.
Value RunReadFile(Scope* scope, const FunctionNode* function,
                  const std::vector<Value>& args, Err* err);
extern const char kReadFile_HelpShort[];
extern const char kReadFile_Help[];

// write_file(filename, data[, output_conversion]): writes the rendered data
// to a file in the build directory unless it already holds exactly that.
// Calls for one path are serialised across threads. Returns none.
Value RunWriteFile(Scope* scope, const FunctionNode* function,
                   const std::vector<Value>& args, Err* err);
extern const char kWriteFile_HelpShort[];
extern const char kWriteFile_Help[];

#endif  // FUNCTIONS_FUNCTIONS_FILES_H_
