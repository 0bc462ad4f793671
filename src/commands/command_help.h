#ifndef COMMANDS_COMMAND_HELP_H_
#define COMMANDS_COMMAND_HELP_H_

#include <string>
#include <vector>

// The help command: help on a global switch, a command, a built-in
// function or variable, or a general topic; the index without a question.
extern const char kHelp[];
extern const char kHelp_HelpShort[];
extern const char kHelp_Help[];

// Answers the first argument (or the first switch, without arguments).
// Returns 0 when help was printed, 1 when nothing has that name.
int RunHelpCommand(const std::vector<std::string>& args);

// The index of everything there is help on.
void PrintHelpIndex();

// The whole reference at once: Markdown with anchors under --markdown.
void PrintFullReference();

// The global switches, one summary line each.
void PrintGlobalSwitchList();

#endif  // COMMANDS_COMMAND_HELP_H_
