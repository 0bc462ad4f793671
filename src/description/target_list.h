#ifndef DESCRIPTION_TARGET_LIST_H_
#define DESCRIPTION_TARGET_LIST_H_

#include <vector>

class CommandLine;
class GenericValue;
class Target;

// The target lists that ls, refs and desc print, shaped by the switches
// --testonly=true|false, --type=<output type> and
// --as=buildfile|label|output.

// Switch names as the command line stores them.
extern const char kSwitchTargetListAs[];
extern const char kSwitchTargetListType[];
extern const char kSwitchTargetListTestonly[];

// Keeps in `targets` those that --testonly and --type select and appends one
// string to the list value `list` per line that --as renders. False after
// printing the error for a bad switch value, with `targets` unchanged and
// nothing appended: callers fail, so that a typo is not taken for an empty
// answer. An empty result is no error. The switches come from the process
// command line unless `command_line` is given.
bool FilterTargetsToList(std::vector<const Target*>* targets,
                         GenericValue* list);
bool FilterTargetsToList(const CommandLine& command_line,
                         std::vector<const Target*>* targets,
                         GenericValue* list);

// FilterTargetsToList() into a fresh list, printed one line each. False
// when a switch value was bad.
bool PrintTargetList(std::vector<const Target*>* targets);

#endif  // DESCRIPTION_TARGET_LIST_H_
