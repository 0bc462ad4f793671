#ifndef COMMANDS_COMMAND_OUTPUTS_H_
#define COMMANDS_COMMAND_OUTPUTS_H_

#include <string>
#include <vector>

// The outputs command: prints the files that targets, or the compile steps
// of source files, produce, relative to the build directory.
extern const char kOutputs[];
extern const char kOutputs_HelpShort[];
extern const char kOutputs_Help[];

// Runs the command on its plain arguments (the build directory, then
// targets and files). Returns the exit code.
int RunOutputsCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_OUTPUTS_H_
