#ifndef COMMANDS_COMMAND_TABLE_H_
#define COMMANDS_COMMAND_TABLE_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Runs one command: its positional arguments (the command name removed) in,
// the process exit code out.
using CommandRunner = int (*)(const std::vector<std::string>& args);

// What the program knows of one command. The texts are static strings.
struct CommandInfo {
  // One line: the command name, ": " and a summary.
  const char* help_short = "";
  // The long help, in the layout that PrintHelpText renders.
  const char* help = "";
  CommandRunner runner = nullptr;
};

// Command name to its info, iterated in byte order of the names.
using CommandTable = std::map<std::string_view, CommandInfo>;

// The single registry of commands, built on first use. main dispatches
// through it and the help command lists it.
const CommandTable& GetCommandTable();

#endif  // COMMANDS_COMMAND_TABLE_H_
