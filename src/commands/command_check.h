#ifndef COMMANDS_COMMAND_CHECK_H_
#define COMMANDS_COMMAND_CHECK_H_

#include <string>
#include <vector>

// The check command: loads the build of an existing build directory and
// checks the includes of its targets against the dependency graph, without
// writing any build file.
extern const char kCheck[];
extern const char kCheck_HelpShort[];
extern const char kCheck_Help[];

// Runs the command on its plain arguments (the build directory, then
// optionally a label or pattern); the switches come from the process
// command line. Returns the exit code.
int RunCheckCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_CHECK_H_
