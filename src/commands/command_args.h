#ifndef COMMANDS_COMMAND_ARGS_H_
#define COMMANDS_COMMAND_ARGS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lang/value.h"

class Args;
class CommandLine;
class ParseNode;

// The args command: lists the build arguments of a build directory
// (--list), or opens its args file in an editor and regenerates the build.
extern const char kArgs[];
extern const char kArgs_HelpShort[];
extern const char kArgs_Help[];

// Runs the command on its plain arguments (exactly one build directory);
// the switches come from the process command line. Returns the exit code.
int RunArgsCommand(const std::vector<std::string>& args);

// What the listing knows of one declared argument.
struct ArgumentValues {
  // The value its declare_args() block gave, with its origin.
  Value default_value;
  // Whether the dot file's default_args or the build arguments set it.
  bool has_override = false;
  // The overriding value with its origin; none without an override.
  Value override_value;
};

// Every declared argument by name: the default from the first toolchain in
// label order that declares it, and the override when there is one.
// Overrides of names nothing declares are left out.
std::map<std::string_view, ArgumentValues> CollectArgumentValues(
    const Args& args);

// Where `origin` was written: the file's name, the 1-based line and the
// block of comment lines directly above it (each ending in "\n"; indented
// by three blanks with `indent`, else with one leading blank removed).
// Leaves the outputs alone when the node has no file.
void DescribeValueOrigin(const ParseNode* origin, std::string* file,
                         int* line, std::string* comment, bool indent);

// The command line to regenerate with after the args file was edited: the
// same, without --args, which would replace the edited file.
CommandLine CommandLineWithoutArgsSwitch(const CommandLine& command_line);

// The shell text that starts `editor` on the file given to it as "$1", so
// that the path never reaches the shell as code.
std::string EditorShellCommand(const std::string& editor);

#endif  // COMMANDS_COMMAND_ARGS_H_
