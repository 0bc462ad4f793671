/*
 * Formats build files in place, checks them without writing, or filters standard input to standard
 * output. RunFormatCommand turns the switches into a dump mode and flags and picks FormatStdin or
 * FormatFiles, both of which leave the formatting to FormatBuildFileText. For files, an argument
 * is resolved to a path, read, formatted and compared with the original text, and only a
 * difference leads to a write. The exit code is 0 for success, 1 for an error and
 * kFormatWouldChange when a dry run finds a difference.
 */
#include "commands/command_format.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string_view>
#include <utility>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/files/file_util.h"
#include "lang/file_writing.h"
#include "printer/build_file_printer.h"
#include "commands/switches.h"
#include "lang/err.h"
#include "lang/location.h"

const char kFormat[] = "format";
const char kFormat_HelpShort[] = "format: Format .qb files.";
const char kFormat_Help[] =
    R"(qb format [--dump-tree] (--stdin | <list of build_files...>)

  Rewrites build files (BUILD.qb, .qbi import files, args files) in the one
  canonical layout: two blanks of indentation per level, one blank around
  operators, lines broken to stay within 80 columns, and every comment kept
  next to the code it was written beside. Files that are already formatted
  are left untouched.

  Lists assigned to a variable whose name ends in "sources" (or that is named
  "public") are sorted by their text. Lists assigned to a variable whose name
  ends in "deps" are sorted as labels: ":local" targets first, then other
  relative labels, then "//absolute" labels. A comment standing on its own
  between items, or a blank line before a commented item, splits a list into
  groups that are sorted separately. Runs of import() calls on consecutive
  lines are sorted as well, "//" paths first.

  To keep a list in the order it is written, put this comment line directly
  above the assignment (as its first or its last comment line):

    # NOSORT

Arguments

  --dry-run
      Changes nothing and prints nothing. The exit code tells the result:
      0 when every file is already formatted, 2 when at least one file would
      change, and 1 when a file could not be read or parsed.

  --dump-tree[=( text | json )]
      Prints the parse tree of each file to standard error instead of
      rewriting it, as indented text (the default, or "text") or as JSON
      ("json").

  --stdin
      Formats the text read from standard input and writes the result to
      standard output. No file names may be given.

Examples

  qb format //some/BUILD.qb //some/other/BUILD.qb //and/another/BUILD.qb
  qb format some/BUILD.qb
  qb format /abs/path/to/BUILD.qb
  qb format --stdin < in.qb > out.qb
)";

const char kFormatSwitchDryRun[] = "dry-run";
const char kFormatSwitchDumpTree[] = "dump-tree";
const char kFormatSwitchStdin[] = "stdin";

namespace {

constexpr char kDumpTreeText[] = "text";
constexpr char kDumpTreeJson[] = "json";

// Reads raw blocks until read() returns 0, so NUL bytes and a missing last newline come through
// unchanged. A call interrupted by a signal is repeated. Empty input is a success with nothing
// appended; after a failure `text` may hold part of the input.
bool ReadStdin(std::string* text) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    text->append(buffer, static_cast<size_t>(got));
  }
}

// Removes "." components, lets ".." take away the component before it and
// collapses separators ('\' counts as one). A ".." that would climb above
// "//" or "/" is dropped; a leading ".." of a relative path stays. A path
// whose last component was "." or ".." keeps its trailing slash, so it still
// reads as a directory.
std::string NormalizePath(std::string_view path) {
  auto is_separator = [](char c) { return c == '/' || c == '\\'; };
  // The prefix is written with forward slashes whatever the argument used, and its length is where
  // the scan for components begins.
  std::string prefix;
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]))
    prefix = "//";
  else if (!path.empty() && is_separator(path[0]))
    prefix = "/";

  // Holds views into `path`, not copies. The first `leading_parents` entries are the ".." that
  // nothing could cancel, and names come after them: "a/../../b" drops "a", keeps one ".." and
  // gives "../b".
  std::vector<std::string_view> kept;
  size_t leading_parents = 0;
  bool ends_as_directory = false;
  size_t start = prefix.size();
  // The bound is inclusive so that a trailing separator yields one last empty component, which
  // clears `ends_as_directory`. "a/b/.." thus becomes "a/", while "a/b/" becomes "a/b".
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    std::string_view component = path.substr(start, end - start);
    bool last = end >= path.size();
    ends_as_directory = false;
    if (component == "." || component == "..") {
      ends_as_directory = last;
      if (component == "..") {
        // True only when a real name is on top. Popping without this test would let a second ".."
        // cancel the first, turning "../../x" into "x".
        if (kept.size() > leading_parents) {
          kept.pop_back();
        } else if (prefix.empty()) {
          kept.push_back(component);
          ++leading_parents;
        }
      }
    } else if (!component.empty()) {
      kept.push_back(component);
    }
    start = end + 1;
  }

  std::string result = prefix;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += '/';
    result.append(kept[i]);
  }
  // Nothing is added when no component is left, so "a/.." gives an empty string and not "/", which
  // would mean the root.
  if (ends_as_directory && !kept.empty()) result += '/';
  return result;
}

// The file an argument names, as a path to open: a relative name lies below
// the working directory, a system-absolute path names itself, and "//x" is
// read as x below the working directory (no source root is known here).
bool ResolveArgument(const std::string& arg, const std::string& working_dir,
                     std::string* path, Err* err) {
  // Has to come first: the checks below read arg.back() and arg[0], which an empty string doesn't
  // have.
  if (arg.empty()) {
    *err = Err(Location(), "Empty file path.",
               "You can't use empty strings as file paths.");
    return false;
  }
  if (arg.back() == '/') {
    *err = Err(Location(), "File path ends in a slash.",
               "You specified the path\n  " + arg +
                   "\nand it ends in a slash, indicating you think it's a "
                   "directory.\nBut here you're supposed to be listing a "
                   "file.");
    return false;
  }
  bool source_absolute = arg.size() >= 2 && arg[0] == '/' && arg[1] == '/';
  // "//x" also begins with a slash, so it must be ruled out before the first character is tested.
  bool system_absolute = !source_absolute && (arg[0] == '/' || arg[0] == '\\');
  // Normalizing before the cut keeps ".." from climbing out: "//../x" becomes "//x" and then "x".
  // The result always begins with "//" here, so substr(2) stays in range. With working directory
  // "/w", a plain "../x" becomes "/x".
  if (source_absolute) {
    // With no source root the rest is relative to the working directory.
    std::string normalized = NormalizePath(arg);
    *path = normalized.substr(2);
  } else if (system_absolute) {
    *path = NormalizePath(arg);
  } else {
    *path = NormalizePath(working_dir.empty() ? arg : working_dir + "/" + arg);
  }
  return true;
}

// Returns an empty string on failure. ResolveArgument then leaves a relative name relative, and
// the system still opens it from the working directory.
std::string WorkingDirectory() {
  char buffer[PATH_MAX + 1] = {};
  if (!getcwd(buffer, sizeof(buffer))) return std::string();
  return buffer;
}

int FormatStdin(const std::vector<std::string>& args, DumpTreeFormat dump) {
  if (!args.empty()) {
    PrintError("Expecting no arguments when reading from stdin.\n");
    return 1;
  }
  std::string input;
  if (!ReadStdin(&input)) {
    PrintError("Couldn't read standard input.");
    return 1;
  }
  std::string output;
  if (!FormatBuildFileText(input, dump, &output)) return 1;
  // The whole text, even one holding a NUL inside a string literal.
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fflush(stdout);
  return 0;
}

// Stops at the first error with 1, even if a dry run has already found a file that would change;
// files rewritten before the error stay rewritten.
int FormatFiles(const std::vector<std::string>& args, DumpTreeFormat dump,
                bool dry_run, bool quiet) {
  if (args.empty()) {
    PrintError("Expecting one or more arguments, see `qb help format`.\n");
    return 1;
  }
  const std::string working_dir = WorkingDirectory();
  // Every file is looked at, so a badly formatted file after a good one is
  // still reported.
  bool any_would_change = false;
  for (const std::string& arg : args) {
    std::string path;
    Err err;
    if (!ResolveArgument(arg, working_dir, &path, &err)) {
      err.Print(false, true);
      return 1;
    }
    std::string contents;
    if (!ReadWholeFile(path, &contents)) {
      PrintError("Couldn't read \"" + path + "\".");
      return 1;
    }
    std::string output;
    if (!FormatBuildFileText(contents, dump, &output)) return 1;
    // Dumping replaces rewriting, so this test precedes the comparison. Combined with --dry-run it
    // also means that no difference is recorded and the result is 0.
    if (dump != DumpTreeFormat::None) continue;
    // Skipping the write leaves the modification time of a well-formatted file alone, so tools
    // that watch timestamps see no change.
    if (output == contents) continue;
    if (dry_run) {
      any_would_change = true;
      continue;
    }
    // The user's own file: replaced whole, so that a full disk or a kill
    // leaves it as it was rather than cut short or empty.
    Err write_err;
    if (!WriteFileWithErr(path, output, &write_err)) {
      PrintError("Failed to write formatted output back to \"" + path + "\".",
                 write_err.help_text());
      return 1;
    }
    // Quiet mode drops only this success line; the errors above are printed regardless.
    if (!quiet)
      PrintDecorated("Wrote formatted to '" + path + "'.\n",
                     TextDecoration::Plain);
  }
  // The flag is set only in a dry run, so an ordinary run that rewrote files still returns 0.
  return any_would_change ? kFormatWouldChange : 0;
}

}  // namespace

int RunFormatCommand(const std::vector<std::string>& args) {
  const CommandLine* command_line = CommandLine::Current();
  CommandLine empty;
  // Falls back to an empty command line when there is no process-wide one, so every switch reads
  // as absent.
  if (!command_line) command_line = &empty;

  DumpTreeFormat dump = DumpTreeFormat::None;
  if (command_line->HasSwitch(kFormatSwitchDumpTree)) {
    std::string value = command_line->GetSwitchValue(kFormatSwitchDumpTree);
    // A bare --dump-tree has an empty value and means text. An unknown value is refused before any
    // input is read.
    if (value.empty() || value == kDumpTreeText) {
      dump = DumpTreeFormat::Text;
    } else if (value == kDumpTreeJson) {
      dump = DumpTreeFormat::Json;
    } else {
      PrintError(value + " is an invalid value for --dump-tree. Specify \"" +
                 kDumpTreeText + "\" or \"" + kDumpTreeJson + "\".\n");
      return 1;
    }
  }

  const bool dry_run = command_line->HasSwitch(kFormatSwitchDryRun);
  // --dry-run takes precedence over --stdin: given both, the command compares the named files, and
  // fails if there are none.
  if (command_line->HasSwitch(kFormatSwitchStdin) && !dry_run)
    return FormatStdin(args, dump);
  return FormatFiles(args, dump, dry_run,
                     command_line->HasSwitch(kSwitchQuiet));
}
