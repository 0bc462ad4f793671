#ifndef COMMANDS_COMMAND_ANALYZE_H_
#define COMMANDS_COMMAND_ANALYZE_H_

#include <string>
#include <vector>

// The analyze command: reads a JSON request naming changed files and wanted
// targets, and answers in JSON which of those targets the change affects.
extern const char kAnalyze[];
extern const char kAnalyze_HelpShort[];
extern const char kAnalyze_Help[];

// Runs the command on its plain arguments (the build directory, the request
// path and the answer path, "-" for standard input or output). Returns the
// exit code: 1 only when the request cannot be read, the build is broken or
// the answer cannot be written.
int RunAnalyzeCommand(const std::vector<std::string>& args);

#endif  // COMMANDS_COMMAND_ANALYZE_H_
