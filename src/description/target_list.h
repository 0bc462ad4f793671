#ifndef DESCRIPTION_TARGET_LIST_H_
#define DESCRIPTION_TARGET_LIST_H_

#include <optional>
#include <string>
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

// The values of the three switches as the caller read them; a switch that
// was not given is absent. The default selects everything and renders
// labels.
struct TargetListSwitches {
  std::optional<std::string> testonly = std::nullopt;
  std::optional<std::string> type = std::nullopt;
  std::optional<std::string> as = std::nullopt;
};

// The three switches of `command_line`.
TargetListSwitches ReadTargetListSwitches(const CommandLine& command_line);

// Keeps in `targets` those that --testonly and --type select and appends one
// string to the list value `list` per line that --as renders. False after
// printing the error for a bad switch value, with `targets` unchanged and
// nothing appended: callers fail, so that a typo is not taken for an empty
// answer. An empty result is no error.
bool FilterTargetsToList(const TargetListSwitches& switches,
                         std::vector<const Target*>* targets,
                         GenericValue* list);
bool FilterTargetsToList(const CommandLine& command_line,
                         std::vector<const Target*>* targets,
                         GenericValue* list);

// FilterTargetsToList() into a fresh list, printed one line each. False
// when a switch value was bad.
bool PrintTargetList(const TargetListSwitches& switches,
                     std::vector<const Target*>* targets);

#endif  // DESCRIPTION_TARGET_LIST_H_
