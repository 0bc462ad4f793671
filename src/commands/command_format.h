#ifndef COMMANDS_COMMAND_FORMAT_H_
#define COMMANDS_COMMAND_FORMAT_H_

#include <string>
#include <vector>

// The format command: rewrites build files in the canonical layout, checks
// whether they already are (--dry-run), formats standard input (--stdin) or
// dumps parse trees (--dump-tree).
extern const char kFormat[];
extern const char kFormat_HelpShort[];
extern const char kFormat_Help[];

// Switches read by the command.
extern const char kFormatSwitchDryRun[];
extern const char kFormatSwitchDumpTree[];
extern const char kFormatSwitchStdin[];

// Exit code of --dry-run when some file would change.
inline constexpr int kFormatWouldChange = 2;

// Runs the command on its plain arguments; the switches come from the
// process-wide command line. Returns the exit code.
int RunFormatCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_FORMAT_H_
