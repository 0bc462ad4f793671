#ifndef COMMANDS_COMMAND_REFS_H_
#define COMMANDS_COMMAND_REFS_H_

#include <string>
#include <vector>

// The refs command: prints the targets that depend on given targets, use
// given configs or name given files, as a list or as a tree.
extern const char kRefs[];
extern const char kRefs_HelpShort[];
extern const char kRefs_Help[];

// Runs the command on its plain arguments (the build directory, then
// labels, patterns, files and @response files). Returns the exit code.
int RunRefsCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_REFS_H_
