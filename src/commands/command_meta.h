#ifndef COMMANDS_COMMAND_META_H_
#define COMMANDS_COMMAND_META_H_

#include <string>
#include <vector>

// The meta command: runs the metadata walk of generated_file targets on
// given targets and prints what it collected.
extern const char kMeta[];
extern const char kMeta_HelpShort[];
extern const char kMeta_Help[];

// Runs the command on its plain arguments (the build directory, then
// targets). Returns the exit code.
int RunMetaCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_META_H_
