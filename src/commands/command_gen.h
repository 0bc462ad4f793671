#ifndef COMMANDS_COMMAND_GEN_H_
#define COMMANDS_COMMAND_GEN_H_

#include <string>
#include <vector>

class CommandLine;

// The gen command: loads and resolves the build for a build directory and
// writes its Ninja files.
extern const char kGen[];
extern const char kGen_HelpShort[];
extern const char kGen_Help[];

// Switches read by the command itself.
extern const char kGenSwitchCheck[];
extern const char kGenSwitchIde[];
extern const char kGenSwitchExportCompileCommands[];

// Runs the command on its plain arguments (exactly one build directory); the
// switches come from the process-wide command line. Returns the exit code.
int RunGenCommand(const std::vector<std::string>& args);

// The same with the switches of `command_line` in place of the process's.
int RunGenCommandWithCommandLine(const std::vector<std::string>& args,
                                 const CommandLine& command_line);

#endif  // COMMANDS_COMMAND_GEN_H_
