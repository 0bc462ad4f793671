#ifndef COMMANDS_COMMAND_LS_H_
#define COMMANDS_COMMAND_LS_H_

#include <string>
#include <vector>

// The ls command: lists the targets of a build directory, all of them or
// those that label patterns match.
extern const char kLs[];
extern const char kLs_HelpShort[];
extern const char kLs_Help[];

// Runs the command on its plain arguments (the build directory, then label
// patterns); the switches come from the process command line. Returns the
// exit code.
int RunLsCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_LS_H_
