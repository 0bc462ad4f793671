/*
 * Shows the arguments of a build directory or lets the user edit them, depending on whether --list
 * is given. Listing loads the build, merges declared defaults with overrides in
 * CollectArgumentValues, and prints the result in one of three formats. Editing prepares the args
 * file, waits for the user's editor, and regenerates the build only if the editor succeeded.
 * DescribeValueOrigin serves the full and JSON formats, finding the place of a value and the
 * comment above it in the source text.
 */
#include "commands/command_args.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/files/file_util.h"
#include "base/json/json_writer.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "base/values.h"
#include "commands/command_gen.h"
#include "commands/query_setup.h"
#include "commands/switches.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "run/args.h"
#include "run/build_args_file.h"
#include "run/setup.h"
#include "run/trace.h"

// POSIX asks programs to declare this themselves. It is handed to posix_spawn so that the editor
// sees the same environment as this process.
extern char** environ;

const char kArgs[] = "args";
const char kArgs_HelpShort[] =
    "args: Display or configure arguments declared by the build.";
const char kArgs_Help[] =
    R"(qb args: (command-line tool)

  Shows or edits the build arguments of a build directory.

    qb args <out_dir> [--list[=<exact_arg>]] [--short] [--overrides-only]
            [--json]

  "qb help buildargs" explains what build arguments are and where their
  values come from.

Editing the arguments

  qb args <out_dir>
      Opens <out_dir>/args.qb in a text editor and, once the editor exits
      successfully, regenerates the build as "qb gen <out_dir>" would. A
      missing build directory is made first, and a missing args file is
      started empty (or from the dot file's arg_file_template). The file
      holds plain assignments, for example
          is_debug = false
          target_cpu = "arm64"

      The editor is the first of the environment variables QB_EDITOR, VISUAL
      and EDITOR that is set, else vi. Its value is run by the shell with the
      file's path as its one argument, so a command with options, such as
      "code -w", works.

      The file can just as well be edited by hand; run "qb gen <out_dir>"
      afterwards (or let the next Ninja run do it).

Listing the arguments

  qb args <out_dir> --list[=<exact_arg>] [--short] [--overrides-only]
          [--json]
      Loads the build of <out_dir> and lists every argument that a
      declare_args() block declares, or only <exact_arg>. For each one it
      shows the current value and where it was set, the default with the
      place of its declaration, and the comment above that declaration.

      --short
          Only the name and the current value, one per line.
      --overrides-only
          Only arguments whose value was set by the dot file's default_args,
          by args.qb or by --args.
      --json
          The listing as a JSON list, one object per argument:
          [
            {
              "name": "<argument name>",
              "current": { "value": "<value>", "file": "<file>", "line": <n> },
              "default": { "value": "<value>", "file": "<file>", "line": <n> },
              "comment": "<comment above the declaration>"
            },
            ...
          ]
          "current" is there only for an overridden argument. With --short
          only the values are given: no "file", "line" or "comment".

Examples

  qb args out/debug
      Edits the arguments of out/debug, then regenerates it.

  qb args out/debug --list
      Everything about every argument of out/debug.

  qb args out/debug --list --short --overrides-only
      The arguments that out/debug sets, with their values.

  qb args out/debug --list=target_cpu
      Only the argument target_cpu.

  qb args out/debug --list=is_debug --json
      The argument is_debug as JSON, for a script to read.
)";

namespace {

constexpr char kSwitchList[] = "list";
constexpr char kSwitchShort[] = "short";
constexpr char kSwitchOverridesOnly[] = "overrides-only";
constexpr char kSwitchJson[] = "json";

// Both lines are comments, so a file left as it was created sets no argument.
constexpr char kDefaultArgsFileContents[] =
    "# Build arguments go here.\n"
    "# See \"qb args <out_dir> --list\" for available build arguments.\n";

void Print(const std::string& text) {
  PrintDecorated(text, TextDecoration::Plain);
}

// True for blanks that may precede a "#". The carriage return is included so that an empty line of
// a file with CRLF endings still counts as blank.
bool StartsLine(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// "      From <file>:<line>\n" for a value that has an origin.
void PrintOriginLine(const Value& value) {
  std::string file;
  int line = 0;
  std::string comment;
  DescribeValueOrigin(value.origin(), &file, &line, &comment, true);
  Print("      From " + file + ":" + std::to_string(line) + "\n");
}

// Finishes the line whose heading PrintFullListing has just printed, then adds the place and the
// comment of the declaration. A default without an origin was not declared in a build file, so the
// reader is sent to the built-in help instead.
void PrintArgumentDefault(std::string_view name, const Value& value) {
  Print(value.ToText(true) + "\n");
  if (value.origin()) {
    std::string file;
    int line = 0;
    std::string comment;
    DescribeValueOrigin(value.origin(), &file, &line, &comment, true);
    Print("      From " + file + ":" + std::to_string(line) + "\n");
    if (!comment.empty()) Print("\n" + comment);
  } else {
    Print("      (Internally set; try `qb help " + std::string(name) +
          "`.)\n");
  }
}

void PrintFullListing(
    const std::map<std::string_view, ArgumentValues>& values,
    bool overrides_only) {
  for (const auto& [name, entry] : values) {
    if (overrides_only && !entry.has_override) continue;
    PrintDecorated(std::string(name), TextDecoration::Yellow);
    Print("\n");
    // The heading depends on the override. For is_debug with default true and override false, the
    // listing reads "Current value = false" and then "Overridden from the default = true"; without
    // the override it is the single line "Current value (from the default) = true".
    const char* heading = "    Current value (from the default) = ";
    if (entry.has_override) {
      Print("    Current value = " + entry.override_value.ToText(true) + "\n");
      if (entry.override_value.origin()) PrintOriginLine(entry.override_value);
      heading = "    Overridden from the default = ";
    }
    Print(heading);
    PrintArgumentDefault(name, entry.default_value);
    Print("\n");
  }
}

void PrintShortListing(
    const std::map<std::string_view, ArgumentValues>& values,
    bool overrides_only) {
  for (const auto& [name, entry] : values) {
    if (overrides_only && !entry.has_override) continue;
    // The value in effect: an override wins over the default. The reference avoids copying a value
    // that may be a long list.
    const Value& shown =
        entry.has_override ? entry.override_value : entry.default_value;
    Print(std::string(name) + " = " + shown.ToText(true) + "\n");
  }
}

// {"value": ..., "file": ..., "line": ...}; the place only when asked and
// known.
GenericValue DescribeValueJson(const Value& value, bool with_place) {
  GenericValue result(GenericValueType::kDictionary);
  // The value is written as a JSON string holding its text, whatever its type, so a boolean
  // appears as "true" in quotes.
  result.SetDictEntry("value", GenericValue(value.ToText(true)));
  if (with_place && value.origin()) {
    std::string file;
    int line = 0;
    std::string comment;
    DescribeValueOrigin(value.origin(), &file, &line, &comment, false);
    result.SetDictEntry("file", GenericValue(std::move(file)));
    result.SetDictEntry("line", GenericValue(static_cast<int32_t>(line)));
  }
  return result;
}

// Prints one list even when nothing matches, so a script gets valid JSON in that case too. The
// short form leaves out places and comments but keeps the same nesting.
void PrintJsonListing(
    const std::map<std::string_view, ArgumentValues>& values,
    bool overrides_only, bool short_form) {
  GenericValue list(GenericValueType::kList);
  for (const auto& [name, entry] : values) {
    if (overrides_only && !entry.has_override) continue;
    GenericValue item(GenericValueType::kDictionary);
    item.SetDictEntry("name", GenericValue(name));
    // The key is absent without an override, which is how a reader tells a default from a value
    // that was set to the same thing.
    if (entry.has_override) {
      item.SetDictEntry("current",
                        DescribeValueJson(entry.override_value, !short_form));
    }
    item.SetDictEntry("default",
                      DescribeValueJson(entry.default_value, !short_form));
    // The comment is taken from above the declaration, never from above the override, so it
    // describes the argument and not one use of it.
    if (!short_form && entry.default_value.origin()) {
      std::string file;
      int line = 0;
      std::string comment;
      DescribeValueOrigin(entry.default_value.origin(), &file, &line, &comment,
                          false);
      if (!comment.empty())
        item.SetDictEntry("comment", GenericValue(std::move(comment)));
    }
    list.GetList().push_back(std::move(item));
  }
  std::string text;
  JsonWriter::Options options;
  options.pretty_print = true;
  JsonWriter::Write(list, options, &text);
  Print(text + "\n");
}

int ListArgs(const std::string& build_dir) {
  Setup* setup = RunSetupForBuildDir(build_dir);
  if (!setup) return 1;

  std::map<std::string_view, ArgumentValues> values =
      CollectArgumentValues(setup->args());

  const CommandLine& command_line = *CommandLine::Current();
  std::string only = command_line.GetSwitchValue(kSwitchList);
  // A bare --list gives an empty value and keeps the whole map.
  if (!only.empty()) {
    auto found = values.find(only);
    if (found == values.end()) {
      PrintError("Unknown build argument.",
                 "You asked for \"" + only +
                     "\" which I didn't find in any build file\nassociated "
                     "with this build.");
      return 1;
    }
    // The entry is copied out before values is replaced, because the assignment destroys the map
    // that `found` points into.
    std::map<std::string_view, ArgumentValues> one;
    one.insert(*found);
    values = std::move(one);
  }

  // Filters a single named argument as well: asking for one that is not overridden prints no entry
  // and still returns 0.
  const bool overrides_only = command_line.HasSwitch(kSwitchOverridesOnly);
  const bool short_form = command_line.HasSwitch(kSwitchShort);
  // JSON is tested first, so with both switches --short only trims the JSON and does not choose
  // the plain format.
  if (command_line.HasSwitch(kSwitchJson))
    PrintJsonListing(values, overrides_only, short_form);
  else if (short_form)
    PrintShortListing(values, overrides_only);
  else
    PrintFullListing(values, overrides_only);
  return 0;
}

// QB_EDITOR, then VISUAL, then EDITOR. An empty value counts as unset: it
// would make the shell run the args file itself as a program.
std::string FindEditor() {
  for (const char* name : {"QB_EDITOR", "VISUAL", "EDITOR"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "vi";
}

// Runs the editor through the shell and waits for it; true when it exited
// with status 0. The path goes to the shell as an argument, never as part of
// the command text, so quotes, "$" or backquotes in it stay plain text.
bool RunEditor(const std::string& editor, const std::string& path) {
  std::string command = EditorShellCommand(editor);
  // After "-c" and the command text, the shell takes the next word as $0 and the one after it as
  // $1. The second "sh" fills $0, so the path lands in $1, where EditorShellCommand expects it.
  // The pointers refer to `command` and `path`, which must live until the spawn returns.
  std::vector<char*> argv = {const_cast<char*>("sh"),
                             const_cast<char*>("-c"), command.data(),
                             const_cast<char*>("sh"),
                             const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  // Reports failure through its return value, not through errno. With no file actions given, the
  // editor inherits standard input and output and so can use the terminal.
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) !=
      0)
    return false;
  int status = 0;
  // A signal may interrupt the wait while the editor is still running, so only other errors end
  // the loop.
  while (waitpid(pid, &status, 0) == -1) {
    if (errno != EINTR) return false;
  }
  // An editor killed by a signal counts as failed, and so does one the shell cannot find, for
  // which it exits with 127. The build is then not regenerated.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes the text a missing args file starts with. False after printing an
// error when the dot file names a template that does not exist. A file that
// cannot be written is reported as a warning only: the editor still starts,
// and may well manage to save where qb could not.
bool CreateArgsFile(const BuildSettings& build_settings,
                    const std::string& path) {
  std::string contents = kDefaultArgsFileContents;
  const SourceFile& template_file = build_settings.arg_file_template_path();
  if (!template_file.is_null()) {
    std::string template_path = SourcePathToSystemPath(
        template_file.value(), build_settings.root_path());
    if (access(template_path.c_str(), F_OK) != 0) {
      PrintError("Can't load arg_file_template:\n  " + template_file.value());
      return false;
    }
    std::string text;
    // If the template exists but cannot be read, the default text is kept.
    if (ReadWholeFile(template_path, &text)) contents = std::move(text);
  }
  Err err;
  if (!WriteFileWithErr(path, contents, &err)) err.Print(false, false);
  return true;
}

// Opens the args file in the editor; the editor's exit status, 0 or 1.
int EditArgsFile(const std::string& build_dir) {
  const CommandLine& command_line = *CommandLine::Current();
  Setup setup(WorkerThreadCount(command_line));
  // Has to come before DoSetup, which is the call that acts on the settings of this object.
  setup.set_use_build_arguments(false);
  if (!setup.DoSetup(build_dir, true, command_line)) return 1;

  const BuildSettings& build_settings = setup.build_settings();
  const std::string path = SourcePathToSystemPath(
      ArgsFileForBuildDir(build_settings.build_dir().value()).value(),
      build_settings.root_path());
  // An existing file is left alone; the starting text is written only when there is none.
  if (access(path.c_str(), F_OK) != 0 && !CreateArgsFile(build_settings, path))
    return 1;

  // Lives until the function returns, so the trace covers the whole time the editor is open.
  ScopedTrace trace(TraceItemType::Setup, "Waiting for editor");
  Print("Waiting for editor on \"" + path + "\"...\n");
  return RunEditor(FindEditor(), path) ? 0 : 1;
}

}  // namespace

// Merges the declarations of all toolchains into one entry per name, then lays the overrides over
// them. The keys are views, so the text they point to has to outlive the returned map.
std::map<std::string_view, ArgumentValues> CollectArgumentValues(
    const Args& args) {
  Args::DeclaredArgs declared = args.GetDeclaredArguments();
  // Points into `declared` rather than copying the values, so `declared` must stay alive until the
  // merge is done.
  std::vector<std::pair<const Settings*, const Scope::KeyValueMap*>> ordered;
  for (const auto& [settings, values] : declared)
    ordered.emplace_back(settings, &values);
  // Sorted by toolchain label because the declarations are keyed by pointer, whose order can
  // change from run to run. Without it, the default shown for an argument declared differently in
  // two toolchains could vary.
  std::sort(ordered.begin(), ordered.end(),
            [](const auto& a, const auto& b) {
              return a.first->toolchain_label() < b.first->toolchain_label();
            });

  std::map<std::string_view, ArgumentValues> result;
  for (const auto& [settings, values] : ordered) {
    for (const auto& [name, value] : *values) {
      ArgumentValues entry;
      entry.default_value = value;
      // Does not replace an existing entry, so the first toolchain in label order decides. If
      // toolchains "//a:x" and "//b:x" declare defaults 1 and 2 for the same name, the result
      // holds 1.
      result.emplace(name, std::move(entry));
    }
  }
  for (const auto& [name, value] : args.GetAllOverrides()) {
    auto found = result.find(name);
    // An override of a name that no declaration mentions is left out, since there would be no
    // default to show beside it.
    if (found == result.end()) continue;
    found->second.has_override = true;
    found->second.override_value = value;
  }
  return result;
}

// Finds the file and line of a value and gathers the block of "#" lines directly above it. Without
// an origin or an input file the outputs are left untouched, so callers must initialise them.
void DescribeValueOrigin(const ParseNode* origin, std::string* file,
                         int* line, std::string* comment, bool indent) {
  if (!origin) return;
  const Location location = origin->Range().begin();
  const InputFile* input = location.file();
  if (!input) return;
  *file = input->name();
  *line = location.line_number();

  comment->clear();
  std::vector<std::string_view> lines =
      SplitOnCharViews(input->contents(), '\n');
  for (int index = location.line_number() - 2; index >= 0; --index) {
    if (static_cast<size_t>(index) >= lines.size()) continue;
    std::string_view text = lines[static_cast<size_t>(index)];
    size_t first = 0;
    while (first < text.size() && StartsLine(text[first])) ++first;
    // The first blank line or line of code ends the block, so a comment separated from the
    // declaration by an empty line is not taken.
    if (first == text.size() || text[first] != '#') break;
    std::string_view body = text.substr(first + 1);
    std::string piece;
    // For "# Use it" the body is " Use it". Indented output puts three spaces before it, giving
    // four in all; the other form drops the one leading space and keeps deeper indentation, so "#
    // x" becomes "  x".
    if (indent)
      piece = "   " + std::string(body);
    else
      piece = std::string(body.starts_with(' ') ? body.substr(1) : body);
    // The scan runs upwards, so each line goes in front of those already found, which restores the
    // order of the file.
    comment->insert(0, piece + "\n");
  }
}

// Builds a fresh command line with the program, the remaining switches and the plain arguments,
// and leaves the one passed in unchanged.
CommandLine CommandLineWithoutArgsSwitch(const CommandLine& command_line) {
  CommandLine result(command_line.GetProgram());
  for (const auto& [name, value] : command_line.Switches()) {
    if (name != kSwitchArgs) result.AddSwitch(name, value);
  }
  for (const std::string& arg : command_line.Args()) result.AppendArg(arg);
  return result;
}

// Gives, for example, code -w "$1". The quotes keep a path with spaces in one piece, and the
// editor text stays unquoted so that the shell splits its options.
std::string EditorShellCommand(const std::string& editor) {
  return editor + " \"$1\"";
}

int RunArgsCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    PrintError("Exactly one build dir needed.",
               "Usage: \"qb args <out_dir>\"\n"
               "Or see \"qb help args\" for more variants.");
    return 1;
  }

  // Decided by the presence of the switch, not its value. Listing ends here and never regenerates
  // the build.
  if (CommandLine::Current()->HasSwitch(kSwitchList)) return ListArgs(args[0]);

  // The first run ends, worker pool and all, before gen starts its own.
  if (EditArgsFile(args[0]) != 0) return 1;

  Print("Generating files...\n");
  // The file was just edited: a --args of this command line would replace
  // what the user wrote.
  return RunGenCommandWithCommandLine(
      {args[0]}, CommandLineWithoutArgsSwitch(*CommandLine::Current()));
}
