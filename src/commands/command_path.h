#ifndef COMMANDS_COMMAND_PATH_H_
#define COMMANDS_COMMAND_PATH_H_

#include <string>
#include <vector>

// The path command: finds and prints chains of dependencies between two
// targets.
extern const char kPath[];
extern const char kPath_HelpShort[];
extern const char kPath_Help[];

// Runs the command on its plain arguments (the build directory and two
// targets). Returns the exit code.
int RunPathCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_PATH_H_
