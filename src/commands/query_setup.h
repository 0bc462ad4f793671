#ifndef COMMANDS_QUERY_SETUP_H_
#define COMMANDS_QUERY_SETUP_H_

#include <string>

class CommandLine;
class Setup;

// The switch of the query commands that limits their inputs to the default
// toolchain.
inline constexpr char kQuerySwitchDefaultToolchain[] = "default-toolchain";

// The worker threads a run gets for the --threads switch of `command_line`.
int WorkerThreadCount(const CommandLine& command_line);

// A fresh run with the worker threads of `command_line` that stays alive
// until the process ends, right after the command returns with the worker
// threads idle; it is kept reachable so that leak checkers see it as live.
Setup* MakeLongLivedSetup(const CommandLine& command_line);

// The start that every query command shares: a run over the existing,
// generated build directory `build_dir` with the process command line,
// loaded and resolved. Null when the set-up or the run failed; the error has
// been printed. The run stays alive until the process ends.
Setup* RunSetupForBuildDir(const std::string& build_dir);

#endif  // COMMANDS_QUERY_SETUP_H_
