#ifndef COMMANDS_SWITCHES_H_
#define COMMANDS_SWITCHES_H_

#include <map>
#include <string_view>

// Names of the global switches as the command line stores them (no dashes).
inline constexpr char kSwitchArgs[] = "args";
inline constexpr char kSwitchColor[] = "color";
inline constexpr char kSwitchDotfile[] = "dotfile";
inline constexpr char kSwitchFailOnUnusedArgs[] = "fail-on-unused-args";
inline constexpr char kSwitchMarkdown[] = "markdown";
inline constexpr char kSwitchNoColor[] = "nocolor";
inline constexpr char kSwitchQuiet[] = "q";
inline constexpr char kSwitchRoot[] = "root";
inline constexpr char kSwitchRuntimeDepsListFile[] = "runtime-deps-list-file";
inline constexpr char kSwitchScriptExecutable[] = "script-executable";
inline constexpr char kSwitchThreads[] = "threads";
inline constexpr char kSwitchTime[] = "time";
inline constexpr char kSwitchTracelog[] = "tracelog";
inline constexpr char kSwitchVerbose[] = "v";
inline constexpr char kSwitchVersion[] = "version";

// The documentation of one global switch. The texts are static strings.
struct SwitchInfo {
  // One line: the switch as typed, ": " and a summary.
  const char* help_short = "";
  // The long help, in the layout that PrintHelpText renders.
  const char* help = "";
};

// Switch name (no dashes) to its documentation, in byte order of the names.
using SwitchTable = std::map<std::string_view, SwitchInfo>;

// The table of the 15 global switches, built on first use. Only the help
// command reads it; each switch takes effect where it is read.
const SwitchTable& GetSwitchTable();

#endif  // COMMANDS_SWITCHES_H_
