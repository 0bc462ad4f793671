#include "functions/exec_script.h"

#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>

#include "base/command_line.h"
#include "base/exec_process.h"
#include "base/files/file_util.h"
#include "base/logging.h"
#include "base/monotonic_clock.h"
#include "functions/input_conversion.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "run/scheduler.h"
#include "run/trace.h"

namespace {

constexpr char kDisallowedHelp[] =
    "The use of exec_script use is restricted in this build. exec_script\n"
    "is discouraged because it can slow down the QB run and is easily\n"
    "abused.\n"
    "\n"
    "Generally nontrivial work should be done as build steps rather than\n"
    "when QB is run. For example, if you need to compute a nontrivial\n"
    "preprocessor define, it will be better to have an action target\n"
    "generate a header containing the define rather than blocking the QB\n"
    "run to compute the value.\n"
    "\n"
    "The allowed callers of exec_script is maintained in the \"//.qb\" file\n"
    "if you need to modify the whitelist.";

// Whether the file holding the call's text may call exec_script. Text that
// names no file (a "scope" conversion of a script's output, for one) could
// otherwise be used to get round the whitelist, so it is refused.
bool IsCallAllowed(const BuildSettings* build_settings,
                   const FunctionNode* function) {
  const std::set<SourceFile>* whitelist =
      build_settings->exec_script_whitelist();
  if (!whitelist) return true;
  const InputFile* file = function->Range().begin().file();
  if (!file || file->name().empty()) return false;
  return whitelist->count(SourceFile(file->name())) > 0;
}

// The source-absolute or system-absolute path that the string `value` names
// relative to `current_dir`; empty with `err` set when it names no file.
std::string ResolveFilePath(const Value& value, const SourceDir& current_dir,
                            const std::string& source_root, Err* err) {
  if (!value.CheckType(ValueType::kString, err)) return std::string();
  const std::string& input = value.string_value();
  if (!CheckPathInput(true, value, input, err)) return std::string();
  return ResolveAgainstDir(input, current_dir.value(), true, source_root);
}

std::string NonZeroExitHelp(const std::string& startup_dir,
                            const CommandLine& command_line, int32_t exit_code,
                            const std::string& std_out,
                            const std::string& std_err) {
  std::string help = "Current dir: " + startup_dir +
                     "\nCommand: " + command_line.FullText() + "\nReturned " +
                     std::to_string(exit_code);
  if (std_out.empty())
    help += ".";
  else
    help += " and printed out:\n\n" + std_out;
  if (!std_err.empty()) help += "\nstderr:\n\n" + std_err;
  return help;
}

// Where the script of `script_source` is on disk: under the source root,
// or under the secondary source root when it is missing there.
std::string ScriptSystemPath(const std::string& script_source,
                             const BuildSettings* build_settings) {
  std::string path =
      SourcePathToSystemPath(script_source, build_settings->root_path());
  const std::string& secondary_root = build_settings->secondary_source_path();
  if (!secondary_root.empty() && access(path.c_str(), F_OK) != 0)
    path = SourcePathToSystemPath(script_source, secondary_root);
  return path;
}

// Registers each file of the list `dependencies` as an input of the
// generation, so that changing it regenerates the build.
bool AddFileDependencies(const Value& dependencies,
                         const SourceDir& current_dir,
                         const std::string& source_root, Err* err) {
  if (!dependencies.CheckType(ValueType::kList, err)) return false;
  for (const Value& dependency : dependencies.list_value()) {
    std::string dependency_source =
        ResolveFilePath(dependency, current_dir, source_root, err);
    if (err->has_error()) return false;
    g_scheduler->AddGenDependency(
        SourcePathToSystemPath(dependency_source, source_root));
  }
  return true;
}

// The script run through `interpreter`, or as a program of its own when
// there is none.
CommandLine ScriptCommandLine(const std::string& interpreter,
                              const std::string& script_path) {
  CommandLine command_line;
  if (!interpreter.empty()) {
    command_line.SetProgram(interpreter);
    command_line.AppendArg(script_path);
  } else {
    command_line.SetProgram(script_path);
  }
  return command_line;
}

// Appends each string of the list `arguments`, unchanged.
bool AppendScriptArguments(const Value& arguments, CommandLine* command_line,
                           Err* err) {
  if (!arguments.CheckType(ValueType::kList, err)) return false;
  for (const Value& arg : arguments.list_value()) {
    if (!arg.CheckType(ValueType::kString, err)) return false;
    command_line->AppendArg(arg.string_value());
  }
  return true;
}

// What a script that was started did.
struct ScriptResult {
  // The build directory, where it ran.
  std::string startup_dir;
  std::string std_out;
  std::string std_err;
  int32_t exit_code = 0;
};

// Runs the script in the build directory and waits for it, logging the run
// and its time when the scheduler logs verbosely. False when it could not
// be run or waited for.
bool RunScript(const BuildSettings* build_settings,
               const std::string& script_source,
               const CommandLine& command_line, ScriptResult* result) {
  bool verbose = g_scheduler->verbose_logging();
  if (verbose) g_scheduler->Log("Executing", command_line.FullText());
  int64_t start = MonotonicNanoseconds();

  result->startup_dir = SourcePathToSystemPath(
      build_settings->build_dir().value(), build_settings->root_path());
  // A directory that cannot be made shows up as the script failing to
  // start, since the child refuses to run anywhere else.
  CreateDirectoryTree(result->startup_dir, nullptr);

  if (!ExecProcess(command_line, result->startup_dir, &result->std_out,
                   &result->std_err, &result->exit_code)) {
    return false;
  }

  if (verbose) {
    int64_t elapsed_ms = (MonotonicNanoseconds() - start) / 1000000;
    g_scheduler->Log("Executing", script_source + " took " +
                                      std::to_string(elapsed_ms) + "ms");
  }
  return true;
}

}  // namespace

const char kExecScript_HelpShort[] =
    "exec_script: Synchronously run a script and return the output.";
const char kExecScript_Help[] =
    R"(exec_script: Synchronously run a script and return the output.

  exec_script(filename[, arguments[, input_conversion[, file_dependencies]]])

  Runs a script while the build files are evaluated and waits for it.
  The script is started through the interpreter of the run (the dot
  file's script_executable or --script-executable), or as a program of
  its own when there is none; no shell is involved. Its working
  directory is the build directory, so file names passed to it usually
  go through rebase_path() first (see "qb help rebase_path").

  A script that exits with a code other than 0 fails the build file; the
  error shows the command, the code and what the script printed. What
  it writes to standard error is shown only then.

  The dot file's exec_script_whitelist, when set, lists the only files
  whose text may call this function.

Arguments

  filename
      The script: relative to the current build file's directory,
      source-absolute or system-absolute.

  arguments
      A list of strings handed to the script unchanged, in order.

  input_conversion
      How the script's standard output becomes the result (see
      "qb help io_conversion"). Left out or empty, the output is
      dropped and the result is none.

  file_dependencies
      Files the script reads. The build is regenerated when one of them,
      or the script itself, changes.

Example

  version_lines = exec_script("//build/version.py",
                              [ "--short" ],
                              "list lines",
                              [ "//build/VERSION" ])
)";

Value RunExecScript(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, Err* err) {
  if (args.empty() || args.size() > 4) {
    *err = Err(function->function(), "Wrong number of arguments to exec_script",
               "I expected between one and four arguments.");
    return Value();
  }

  const Settings* settings = scope->settings();
  const BuildSettings* build_settings = settings->build_settings();
  const SourceDir& current_dir = scope->GetSourceDir();
  const std::string& source_root = build_settings->root_path();

  if (!IsCallAllowed(build_settings, function)) {
    *err = Err(function, "Disallowed exec_script call.", kDisallowedHelp);
    return Value();
  }

  std::string script_source =
      ResolveFilePath(args[0], current_dir, source_root, err);
  if (err->has_error()) return Value();
  std::string script_path = ScriptSystemPath(script_source, build_settings);

  // Appended when the call returns, also when it fails.
  ScopedTrace trace(TraceItemType::ScriptExec, script_source);
  trace.RecordToolchain(settings->toolchain_label());

  CHECK(g_scheduler) << "exec_script outside a run";
  g_scheduler->AddGenDependency(script_path);
  if (args.size() == 4 &&
      !AddFileDependencies(args[3], current_dir, source_root, err))
    return Value();

  CommandLine command_line =
      ScriptCommandLine(build_settings->python_path(), script_path);
  if (args.size() >= 2 && !AppendScriptArguments(args[1], &command_line, err))
    return Value();
  trace.RecordCommandLine(command_line.ArgumentsText());

  ScriptResult result;
  if (!RunScript(build_settings, script_source, command_line, &result)) {
    *err = Err(
        function->function(), "Could not execute interpreter.",
        "I was trying to execute \"" + build_settings->python_path() + "\".");
    return Value();
  }
  if (result.exit_code != 0) {
    *err =
        Err(function->function(), "Script returned non-zero exit code.",
            NonZeroExitHelp(result.startup_dir, command_line, result.exit_code,
                            result.std_out, result.std_err));
    return Value();
  }

  if (args.size() < 3 || args[2].type() == ValueType::kNone) return Value();
  if (!args[2].CheckType(ValueType::kString, err)) return Value();
  return ConvertInputToValue(settings, result.std_out, function, args[2],
                             args[2].string_value(), err);
}
