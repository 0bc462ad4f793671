#ifndef COMMANDS_COMMAND_CLEAN_H_
#define COMMANDS_COMMAND_CLEAN_H_

#include <string>
#include <string_view>
#include <vector>

// The clean command: empties a build directory of what the build produced,
// keeping the args file, the lock file and just enough of build.ninja for the
// next Ninja run to regenerate the build.
extern const char kClean[];
extern const char kClean_HelpShort[];
extern const char kClean_Help[];

// Runs the command on its plain arguments (exactly one build directory).
// Returns the exit code.
int RunCleanCommand(const std::vector<std::string>& args);

// The opening of a build.ninja text up to and including its third empty
// line (its regeneration rule); the whole text, each line ending in "\n",
// when it has fewer. Empty for an empty text.
std::string NinjaRegenerationHeader(std::string_view build_ninja);

// Deletes every entry directly inside `dir` (directories with their whole
// tree; symbolic links as links) except the args file in any letter case
// and the build directory's lock file.
// Appends "<path>: <reason>" for each entry that could not be deleted.
void DeleteBuildDirEntries(const std::string& dir,
                           std::vector<std::string>* failures);

#endif  // COMMANDS_COMMAND_CLEAN_H_
