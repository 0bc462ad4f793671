/*
 * Holds the help texts of the global switches and hands them out as one lookup table. For a switch
 * there is a one-line summary and, except for --version, a long text. GetSwitchTable() pairs them
 * with the switch names from the header and fills a function-local map on the first call; later
 * calls return the same map. Nothing here parses or applies a switch, so editing a text changes
 * only what is displayed. A new switch needs a name constant, texts, an array entry and a place in
 * the test's expected order.
 */
#include "commands/switches.h"

namespace {

constexpr char kArgs_HelpShort[] =
    "--args: Specifies build arguments overrides.";
// The text starts right after the opening parenthesis and the closing one stands on its own line,
// which puts the title at offset 0 and leaves a final newline; the test checks both. Being a raw
// string, it shows the backslashes of the last example as the user must type them. A closing
// parenthesis directly followed by a double quote would end the literal early.
constexpr char kArgs_Help[] =
    R"(--args: Specifies build arguments overrides.

  See "qb help buildargs" for an overview of how build arguments work.

  Most operations take a build directory. The build arguments of that
  directory are normally the ones of its previous run, stored in its args.qb
  file. Giving --args replaces them: the new value is written to args.qb, so
  later commands on the same directory (including the automatic
  regeneration) keep using it.

  To clear the arguments of a build directory, pass an empty value:
  --args="".

  The value is build-language text: a list of assignments. String values
  need quotes, and those quotes must survive the shell, so escape them.

Examples

  qb gen out/Default --args="use_feature=true"
      Turns one argument on.

  qb gen out/Default --args='target_cpu="x86" is_release=true'
      Sets a string value and a boolean value at once.

  qb check out/Default --args=""
      Clears the arguments of the directory, then checks it.

  qb desc out/Default //app --args="extra_defines=[\"A\", \"B\"]"
      Describes a target built with a list value.
)";

constexpr char kColor_HelpShort[] = "--color: Force colored output.";
constexpr char kNoColor_HelpShort[] = "--nocolor: Force non-colored output.";
// Serves both --color and --nocolor, whose table entries point to this one array. Its title names
// the pair, so it does not open with either summary's prefix, and the test has a separate check
// for these two names.
constexpr char kColor_Help[] =
    R"(--[no]color: Forces colored output on or off.

  Output is normally colored exactly when standard output is a terminal.
  --color turns colors on even when the output goes to a file or a pipe;
  --nocolor turns them off even on a terminal.

Examples

  qb gen out/Default --color

  qb gen out/Default --nocolor
)";

constexpr char kDotfile_HelpShort[] =
    "--dotfile: Override the name of the \".qb\" file.";
constexpr char kDotfile_Help[] =
    R"(--dotfile: Override the name of the ".qb" file.

  The ".qb" file at the top of the source tree normally marks the source
  root and configures the build (see "qb help dotfile"). --dotfile names
  another file to load in its place. It applies only together with --root.
)";

constexpr char kFailOnUnusedArgs_HelpShort[] =
    "--fail-on-unused-args: Treat unused build args as fatal errors.";
constexpr char kFailOnUnusedArgs_Help[] =
    R"(--fail-on-unused-args: Treat unused build args as fatal errors.

  A build argument that is set (with --args or in args.qb) but that no
  declare_args() block declares normally prints an error, and the command
  still succeeds.

  That is the default because build arguments outlive the build files that
  use them: after an argument is removed from the build, or while switching
  between branches that declare different arguments, an old args.qb still
  mentions it, and failing every command over it would be a nuisance.

  With this switch such an argument is a fatal error and the command fails,
  which suits automated builds that want their arguments to stay exact.
)";

constexpr char kMarkdown_HelpShort[] =
    "--markdown: Write help output in the Markdown format.";
constexpr char kMarkdown_Help[] =
    "--markdown: Write help output in the Markdown format.\n";

// Typed with one dash because the name is a single letter; the test derives "-q: " from the table
// key and also compares the whole line.
constexpr char kQuiet_HelpShort[] =
    "-q: Quiet mode. Don't print output on success.";
constexpr char kQuiet_Help[] =
    R"(-q: Quiet mode. Don't print output on success.

  Leaves out the messages and summaries printed on success; errors are still
  printed. This is useful when the program runs inside another script or
  build step whose own output should stay clean.
)";

constexpr char kRoot_HelpShort[] = "--root: Explicitly specify source root.";
// The Windows path in the second example depends on the raw string: in an ordinary literal \U
// would start a universal character name and \m would be an unknown escape.
constexpr char kRoot_Help[] =
    R"(--root: Explicitly specify source root.

  The source root is normally found by searching upward from the current
  directory for the ".qb" file. The directory holding it is the source root:
  paths beginning with "//" are relative to it, and its BUILD.qb file is the
  first build file loaded.

  --root names the source root directly, so a tree can be built from any
  current directory. A relative build directory is then still relative to
  the current directory.

Examples

  qb gen //out/Default --root=/home/me/project

  qb gen //out/Default --root=C:\Users\me\project
)";

constexpr char kRuntimeDepsListFile_HelpShort[] =
    "--runtime-deps-list-file: Save runtime dependencies for targets in file.";
// The title line must come before the usage line. The test cuts the summary after its first colon,
// giving "--runtime-deps-list-file:", and expects the long text to open with exactly that, which
// the form with "=<filename>" would not.
constexpr char kRuntimeDepsListFile_Help[] =
    R"(--runtime-deps-list-file: Save runtime dependencies for targets in file.

  --runtime-deps-list-file=<filename>

  The file lists target labels, one per line. For each listed target, gen
  writes the target's runtime dependencies to a file placed beside the
  target's output and named after it with ".runtime_deps" appended. For
  source sets, actions, copies and groups, which have no single output of
  their own, the output is the target's stamp file.

  Each runtime-deps file lists one file per line, unescaped, relative to the
  root build directory. The target's own main output comes first.
)";

constexpr char kScriptExecutable_HelpShort[] =
    "--script-executable: Set the executable used to execute scripts.";
constexpr char kScriptExecutable_Help[] =
    R"(--script-executable: Set the executable used to execute scripts.

  Names the interpreter that runs the scripts of action targets and of
  exec_script() calls. By default the PATH is searched for Python. With an
  empty value the scripts are run directly, as programs of their own.
)";

constexpr char kThreads_HelpShort[] =
    "--threads: Specify number of worker threads.";
constexpr char kThreads_Help[] =
    R"(--threads: Specify number of worker threads.

  Build files are loaded and run on a pool of worker threads whose size
  depends on the number of processors. A smaller pool leaves the machine to
  other work or makes a problem easier to follow; a larger one can help when
  loading waits on a slow file system.

  The value must be a positive integer. It counts the worker threads only;
  the main thread comes on top.

Example

  qb gen out/Default --threads=1
)";

constexpr char kTime_HelpShort[] =
    "--time: Outputs a summary of how long everything took.";
constexpr char kTime_Help[] =
    R"(--time: Outputs a summary of how long everything took.

  Prints, after the run, where the time went: loading, running and writing.

Example

  qb gen out/Default --time
)";

// The test compares this summary word for word, so a change of wording has to be made in both
// places.
constexpr char kTracelog_HelpShort[] =
    "--tracelog: Writes a Varnel-compatible trace log to the given file.";
constexpr char kTracelog_Help[] =
    R"(--tracelog: Writes a Varnel-compatible trace log to the given file.

  The trace shows when each build file was loaded and run, which scripts
  ran and which files were written, on which thread and for how long.

  To view it, open the tracing page of the browser (about:tracing) and load
  the file there.

Example

  qb gen out/Default --tracelog=/tmp/trace.json
)";

constexpr char kVerbose_HelpShort[] = "-v: Verbose logging.";
constexpr char kVerbose_Help[] =
    R"(-v: Verbose logging.

  Prints the logging events of the run to the console: the source root in
  use, the files loaded, and the other steps along the way.
)";

// The only switch with no long text: its entry holds an empty string, which the test expects, so
// adding a long help here means changing the test as well.
constexpr char kVersion_HelpShort[] =
    "--version: Prints the QB version number and exits.";

// One row of the list that fills the table. The name is a view of a constant from the header,
// which has static storage, so the map may keep the view as its key after the rows themselves are
// gone.
struct SwitchEntry {
  std::string_view name;
  SwitchInfo info;
};

}  // namespace

const SwitchTable& GetSwitchTable() {
  static SwitchTable table;
  if (table.empty()) {
    // The map orders them by name ("q" before "root").
    const SwitchEntry entries[] = {
        {kSwitchArgs, {kArgs_HelpShort, kArgs_Help}},
        {kSwitchColor, {kColor_HelpShort, kColor_Help}},
        {kSwitchDotfile, {kDotfile_HelpShort, kDotfile_Help}},
        {kSwitchFailOnUnusedArgs,
         {kFailOnUnusedArgs_HelpShort, kFailOnUnusedArgs_Help}},
        {kSwitchMarkdown, {kMarkdown_HelpShort, kMarkdown_Help}},
        {kSwitchNoColor, {kNoColor_HelpShort, kColor_Help}},
        {kSwitchRoot, {kRoot_HelpShort, kRoot_Help}},
        {kSwitchQuiet, {kQuiet_HelpShort, kQuiet_Help}},
        {kSwitchRuntimeDepsListFile,
         {kRuntimeDepsListFile_HelpShort, kRuntimeDepsListFile_Help}},
        {kSwitchScriptExecutable,
         {kScriptExecutable_HelpShort, kScriptExecutable_Help}},
        {kSwitchThreads, {kThreads_HelpShort, kThreads_Help}},
        {kSwitchTime, {kTime_HelpShort, kTime_Help}},
        {kSwitchTracelog, {kTracelog_HelpShort, kTracelog_Help}},
        {kSwitchVerbose, {kVerbose_HelpShort, kVerbose_Help}},
        // --version has no long help.
        {kSwitchVersion, {kVersion_HelpShort, ""}},
    };
    // emplace() keeps the first entry of a name and ignores a repeat, so a duplicated row would be
    // dropped silently. The rows may stand in any order, since the map sorts the keys: q comes out
    // before root although it is listed after it, and v before version because a prefix sorts
    // first.
    for (const SwitchEntry& entry : entries)
      table.emplace(entry.name, entry.info);
  }
  return table;
}
