#ifndef COMMANDS_COMMAND_DESC_H_
#define COMMANDS_COMMAND_DESC_H_

#include <string>
#include <vector>

// The desc command: loads the build of a build directory and describes the
// targets or the config that one label, pattern or file names, as text or
// as JSON, whole or one key at a time.
extern const char kDesc[];
extern const char kDesc_HelpShort[];
extern const char kDesc_Help[];

// Runs the command on its plain arguments (<out_dir> <label or pattern>
// [<what to show>]); the switches come from the process-wide command line.
// Returns the exit code.
int RunDescCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_DESC_H_
