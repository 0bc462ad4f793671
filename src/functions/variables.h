#ifndef FUNCTIONS_VARIABLES_H_
#define FUNCTIONS_VARIABLES_H_

#include <map>
#include <string_view>

// The documentation of one variable of the build language. The texts are
// static strings; an entry made and not yet filled holds two empty texts.
struct VariableInfo {
  // One line: the variable's name, ": " and a summary.
  const char* help_short = "";
  // The long help, in the layout that PrintHelpText renders.
  const char* help = "";
};

// Variable name to its documentation, in byte order of the names.
using VariableInfoMap = std::map<std::string_view, VariableInfo>;

// The variables every build file can read without setting them, built on
// first use. Only the help command reads it, on the main thread.
const VariableInfoMap& GetBuiltinVariables();

// The variables a target block sets to describe its target, built on first
// use. Only the help command reads it, on the main thread.
const VariableInfoMap& GetTargetVariables();

#endif  // FUNCTIONS_VARIABLES_H_
