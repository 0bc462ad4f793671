/*
 * Holds the help texts of the predefined variables and of the variables set in targets, and hands
 * them out as two lookup maps keyed by variable name. The texts are compile-time constants in
 * static storage; two fill functions list them in tables of name, short text and long text, and
 * one shared helper copies a table into a map while checking for names listed twice. Each public
 * getter owns one function-local static map, fills it on the first call and returns the same
 * object afterwards. A new variable therefore needs its texts and a row in the matching table;
 * without the row the texts are unreachable.
 */
#include "functions/variables.h"

#include <initializer_list>

#include "base/joined_text.h"
#include "base/logging.h"

namespace {

// One row of the tables further down, filled by aggregate initialization in member order: the
// name, then a nested brace list that becomes the VariableInfo, with the short text ahead of the
// long one. The name is only a view. The tables pass string literals, whose characters live as
// long as the program, so the view does not outlive what it points to.
struct VariableEntry {
  std::string_view name;
  VariableInfo info;
};

// Copies the rows into the map one after another. The array behind an initializer_list lasts only
// until the call returns, so the info is copied into the map and no pointer to a row is kept. An
// empty list changes nothing. The map may already hold entries, but a row that repeats one of
// their names fails the check below.
void Fill(VariableInfoMap* map, std::initializer_list<VariableEntry> entries) {
  for (const VariableEntry& entry : entries) {
    // The subscript adds a fresh entry when the name is new and finds the present one otherwise,
    // so a single lookup serves both the duplicate check and the assignment. The variable has to
    // be a reference: the assignment at the end of the loop body writes through it into the map,
    // while a plain copy would leave the map with blank entries.
    VariableInfo& info = (*map)[entry.name];
    // The first character of help_short tells a fresh entry from a filled one. A fresh entry has
    // to point at an empty text, not at null, and then the character is the terminator and the
    // check passes. For a second "deps" row the character would be the "d" of "deps: [label list]
    // ...", and the check fails before the first row's info is overwritten. This works only as
    // long as no row has an empty short text. The check sees one map, so a name used in both
    // tables would not be noticed.
    CHECK(!*info.help_short) << "Variable documented twice: " << entry.name;
    info = entry.info;
  }
}

// Built-in predefined variables.

constexpr char kCurrentCpu_HelpShort[] =
    "current_cpu: [string] The processor architecture of the current "
    "toolchain.";
// In a raw literal, line breaks, quotes and backslashes stand as typed, so sample code needs no
// escapes. The text starts right after the opening parenthesis, which keeps an empty line out of
// the top, and the closing parenthesis on a line of its own leaves one newline at the end. A
// closing parenthesis directly followed by a double quote ends the literal, so that pair must not
// occur within a text.
constexpr char kCurrentCpu_Help[] =
    R"(current_cpu: The processor architecture of the current toolchain.

  The build config runs once per toolchain, and each run may set up its
  toolchain for a different processor. current_cpu says which one the
  current run is for, so that build files can pick flags and sources.

  It starts out as the empty string, a build argument like any other: a
  toolchain sets it through its toolchain_args (see "qb help toolchain"),
  and the build config usually gives it the value of target_cpu in the
  default toolchain when nothing set it. The empty string therefore means
  that neither the build arguments nor the toolchain chose a value.

  See "qb help target_cpu" for the values in common use and
  "qb help buildargs" for how build arguments are set.
)";

constexpr char kCurrentOs_HelpShort[] =
    "current_os: [string] The operating system of the current toolchain.";
// Explains itself partly by pointing at current_cpu, so the account of empty start values and
// toolchain_args there has to stay true for both variables. If one of them ever gets its value in
// another way, the comparison here has to be reworded along with it.
constexpr char kCurrentOs_Help[] =
    R"(current_os: The operating system of the current toolchain.

  The operating system that the current toolchain builds for. Like
  current_cpu it starts out as the empty string and is set through a
  toolchain's toolchain_args, or by the build config from target_os.

  See "qb help target_os" for the values in common use and
  "qb help buildargs" for how build arguments are set.
)";

constexpr char kCurrentToolchain_HelpShort[] =
    "current_toolchain: [string] Label of the current toolchain.";
// The sample label "//build/toolchain:gcc" also appears in the default_toolchain text. With that
// value in both variables, the comparison this text recommends is true and the file runs in the
// default toolchain; with "//build/toolchain:host" here, as in the example, it is false. The
// comparison is one of plain strings, which is why the text stresses that the label has no
// toolchain part.
constexpr char kCurrentToolchain_Help[] =
    R"(current_toolchain: Label of the current toolchain.

  The label of the toolchain the current file runs in, without a toolchain
  part of its own, for example "//build/toolchain:gcc". Every build file runs
  once per toolchain that needs something from it, so the value tells which
  of those runs this is. Compare it with default_toolchain to find out
  whether the file runs in the default toolchain.

Example

  if (current_toolchain == "//build/toolchain:host") {
    # Only tools that run during the build are built here.
  }
)";

constexpr char kDefaultToolchain_HelpShort[] =
    "default_toolchain: [string] Label of the default toolchain.";
// Forms a pair with current_toolchain: the value described here is fixed by the build config,
// while the other changes with each run of a build file. The two texts refer to each other, so a
// change in how labels are written belongs in both.
constexpr char kDefaultToolchain_Help[] =
    R"(default_toolchain: Label of the default toolchain.

  The label of the toolchain that the build config chose with
  set_default_toolchain(), for example "//build/toolchain:gcc". Targets are
  generated in this toolchain unless a dependency names another one; see
  "qb help set_default_toolchain" and "qb help current_toolchain".
)";

constexpr char kHostCpu_HelpShort[] =
    "host_cpu: [string] The processor architecture that QB is running on.";
// The list of values serves two variables, because the target_cpu text sends its readers here for
// the names. A processor name added or renamed in this list therefore changes what both topics
// say. The last sentence covers names outside the list, so build files cannot treat the list as
// closed.
constexpr char kHostCpu_Help[] =
    R"(host_cpu: The processor architecture that QB is running on.

  The processor of the machine running qb, which is the machine that runs
  the build. It is set before the build config runs and is a build
  argument, so --args or the args file can override it (see
  "qb help buildargs"). Usually it is left alone; set target_cpu to build
  for another processor instead.

Possible values

  - "x86"
  - "x64"
  - "arm"
  - "arm64"
  - "mipsel"
  - "mips64el"
  - "s390x"
  - "ppc64"
  - "riscv32"
  - "riscv64"
  - "unknown" when the machine does not say

  A processor outside this list is given by the name the system reports.
)";

constexpr char kHostOs_HelpShort[] =
    "host_os: [string] The operating system that QB is running on.";
// States one fixed value, "linux", which ties the text to the platforms qb runs on; support for
// another system would make the sentence false. The remark on overriding leans on the host_cpu
// text, which says where the override is given.
constexpr char kHostOs_Help[] =
    R"(host_os: The operating system that QB is running on.

  The operating system of the machine running qb, which is the machine that
  runs the build. qb runs on Linux, so the value is "linux". Like host_cpu
  it is a build argument that may be overridden, though that is rarely
  useful.
)";

constexpr char kInvoker_HelpShort[] =
    "invoker: [string] The invoking scope inside a template.";
// Tracing the example: my_generator("generate") runs the template body with target_name set to
// "generate" and invoker.sources set to [ "input.txt" ]. The action is then named "generate" as
// well, and its output is "$target_gen_dir/generate.txt". Since the body reads invoker.sources,
// the invocation's only variable counts as used, and the error quoted in the text does not arise.
constexpr char kInvoker_Help[] =
    R"(invoker: The invoking scope inside a template.

  Inside the body of a template, invoker is a scope holding the variables
  that the invocation's block set. The body reads them as members, for
  example invoker.sources, and can test for them with
  defined(invoker.sources).

  Every variable the invocation set must be read by the body (or forwarded,
  or marked with not_needed()); one that nothing reads is reported as
  "Assignment had no effect.", just as in a target block. Outside a
  template, invoker is not defined. See "qb help template".

Example

  template("my_generator") {
    action(target_name) {
      script = "//tools/generate.py"
      sources = invoker.sources
      outputs = [ "$target_gen_dir/$target_name.txt" ]
      args = rebase_path(sources, root_build_dir)
    }
  }

  my_generator("generate") {
    sources = [ "input.txt" ]
  }
)";

constexpr char kPythonPath_HelpShort[] =
    "python_path: [string] Absolute path of Python.";
// The fallback has three steps, and the first that applies wins: the command line switch, then the
// dot file, then the plain name "python". With script_executable = "python3" in the dot file and
// no switch, the value is "python3", a bare name that is looked up in the PATH. The text of script
// refers here for the interpreter, so the order is described in this one place.
constexpr char kPythonPath_Help[] =
    R"(python_path: Absolute path of Python.

  The interpreter that runs the scripts of exec_script() and of action
  targets: the value of --script-executable when it is given, else the dot
  file's script_executable, else "python". It holds the text as it was
  given, so it is absolute only when it was given that way; a bare name is
  found in the PATH when a script runs. Build files use it in tool commands
  that run scripts of their own. See "qb help dotfile".
)";

constexpr char kQbVersion_HelpShort[] =
    "qb_version: [number] The version of qb.";
// The value is a number, not a dotted string, so the example compares it with >= and an integer.
// Were it a string, the ordering test in the example would not be the right one to show. With a
// qb_version of 1 the assertion holds and the message stays unprinted.
constexpr char kQbVersion_Help[] =
    R"(qb_version: The version of qb.

  An integer that grows when the build language changes in a way build
  files may need to test for. Build files shared between versions of qb can
  compare against it before using a newer feature.

Example

  assert(qb_version >= 1, "This tree needs a newer qb.")
)";

constexpr char kRootBuildDir_HelpShort[] =
    "root_build_dir: [string] Directory where build commands are run.";
// Worked example: with the build directory "//out/Debug", rebase_path("//data/input.txt",
// root_build_dir) climbs two levels to the source root and gives "../../data/input.txt". That is
// the form a command needs, since it runs inside the build directory. Many examples in later texts
// use the same call for the same reason.
constexpr char kRootBuildDir_Help[] =
    R"(root_build_dir: Directory where build commands are run.

  The build directory given on the command line, as a source-absolute path
  without a trailing slash (for example "//out/Debug"). Ninja runs every
  command in this directory, so paths passed to scripts and tools are
  usually made relative to it with rebase_path(). It is the same in every
  toolchain; see root_out_dir for a toolchain's own output directory.

Example

  args = [ rebase_path("//data/input.txt", root_build_dir) ]
)";

constexpr char kRootGenDir_HelpShort[] =
    "root_gen_dir: [string] Directory for the toolchain's generated files.";
// Builds on root_out_dir, and target_gen_dir builds on it in turn. For the default toolchain of
// "//out/Debug" the chain is "//out/Debug", then "//out/Debug/gen", then
// "//out/Debug/gen/base/json" for a file in //base/json. A change to the "/gen" part has to be
// carried into the target_gen_dir text, whose example spells out the full path.
constexpr char kRootGenDir_Help[] =
    R"(root_gen_dir: Directory for the toolchain's generated files.

  The top of the current toolchain's area for generated files:
  root_out_dir followed by "/gen", without a trailing slash. Each target's
  own area, target_gen_dir, lies below it. Put a file here when files of
  many directories must find it by one fixed path, and add the directory to
  include_dirs when generated headers are included from it.

  See also "qb help target_gen_dir" and "qb help root_out_dir".
)";

constexpr char kRootOutDir_HelpShort[] =
    "root_out_dir: [string] Root directory for toolchain output files.";
// The two cases matter to anyone who writes output paths. In the default toolchain this equals
// root_build_dir, so with "//out/Debug" the example copies to "//out/Debug/app.cfg". In another
// toolchain the same line lands in that toolchain's subdirectory, and the two copies do not
// collide. With root_build_dir in the example's place, both toolchains would claim one file.
constexpr char kRootOutDir_Help[] =
    R"(root_out_dir: Root directory for toolchain output files.

  The directory where the current toolchain puts its outputs, without a
  trailing slash. For the default toolchain it is root_build_dir; any other
  toolchain has a subdirectory of the build directory named after the
  toolchain, so that the same target built by two toolchains does not write
  the same files. Linked outputs of a toolchain usually go here.

  See also "qb help root_gen_dir" and "qb help target_out_dir".

Example

  # Copy a file next to the toolchain's executables.
  copy("config_file") {
    sources = [ "app.cfg" ]
    outputs = [ "$root_out_dir/app.cfg" ]
  }
)";

constexpr char kTargetCpu_HelpShort[] =
    "target_cpu: [string] The desired cpu architecture for the build.";
// Describes the first link of a chain: target_cpu, or host_cpu when it is empty, becomes
// current_cpu in the default toolchain. On an "x64" machine with nothing set, such a build config
// ends up with current_cpu "x64"; with target_cpu "arm64" it ends up with "arm64", while host_cpu
// stays "x64". The hedged wording is deliberate in effect, since the build config decides, not qb.
constexpr char kTargetCpu_Help[] =
    R"(target_cpu: The desired cpu architecture for the build.

  The processor that the build as a whole is for. It is a build argument
  that starts out as the empty string; set it with --args or in the args
  file to cross-compile (see "qb help buildargs"). The build config
  normally passes it on to the default toolchain as current_cpu; a build
  config that finds it empty usually takes host_cpu.

  Read current_cpu, not target_cpu, to decide how the current file builds:
  target_cpu is the same in every toolchain.

Possible values

  The names host_cpu uses, for example "x86", "x64", "arm" and "arm64". A
  build config may accept any value it knows how to build for.
)";

constexpr char kTargetGenDir_HelpShort[] =
    "target_gen_dir: [string] Directory for a target's generated files.";
// The example path is put together from three pieces: root_out_dir "//out/Debug", then "/gen",
// then "/base/json" for the directory //base/json. The header of the second example would thus be
// "//out/Debug/gen/base/json/config.h", and the script receives "gen/base/json/config.h" after
// rebasing.
constexpr char kTargetGenDir_Help[] =
    R"(target_gen_dir: Directory for a target's generated files.

  The generated-file area of the current build file's directory:
  root_gen_dir followed by the directory's path from the source root,
  without a trailing slash. For a file in //base/json, in the default
  toolchain of build directory //out/Debug, it is "//out/Debug/gen/base/json".

  Scripts put the files they generate here, so that every directory has an
  area of its own. Inside a template it names the area of the file that
  invokes the template, not of the file that defines it. It is not defined
  at the top level of an imported file, since the file's directory is not
  the importer's.

  See also "qb help root_gen_dir" and "qb help target_out_dir".

Example

  action("make_header") {
    script = "make_header.py"
    outputs = [ "$target_gen_dir/config.h" ]
    args = [ rebase_path(outputs[0], root_build_dir) ]
  }
)";

constexpr char kTargetName_HelpShort[] =
    "target_name: [string] The name of the current target.";
// The value depends on the innermost block: a target block sees the name in its own call, a
// template body the name in the invocation. The two agree only while a template passes target_name
// on unchanged. The text also has to mention that leaving the variable unread is fine, because
// other variables set in a block and never read are reported.
constexpr char kTargetName_Help[] =
    R"(target_name: The name of the current target.

  Inside a target block it holds the name given in the call, so
  executable("foo") { ... } sees "foo". Inside a template body it holds the
  name the invocation gave, which is how templates name the targets they
  declare; the invocation's block sees the same name.

  A target block may use it to name outputs or other targets. A block that
  never reads it is fine. Outside target blocks and templates it is not
  defined (unless a build file sets a variable of that name).

Example

  template("my_library") {
    static_library(target_name) {
      sources = invoker.sources
    }
    group(target_name + "_all") {
      deps = [ ":$target_name" ]
    }
  }
)";

constexpr char kTargetOs_HelpShort[] =
    "target_os: [string] The desired operating system for the build.";
// Mirrors the target_cpu text with current_os and host_os in the roles of current_cpu and
// host_cpu. The list of systems is given as examples, while host_os names a single value, because
// a build can be for a system that qb itself does not run on.
constexpr char kTargetOs_Help[] =
    R"(target_os: The desired operating system for the build.

  The operating system that the build as a whole is for. It is a build
  argument that starts out as the empty string; set it with --args or in
  the args file (see "qb help buildargs"). The build config normally passes
  it on to the default toolchain as current_os; a build config that finds
  it empty usually takes host_os.

  Read current_os, not target_os, to decide how the current file builds:
  target_os is the same in every toolchain.

Possible values

  For example "linux", "win", "mac", "ios", "android", "fuchsia". A build
  config may accept any value it knows how to build for.
)";

constexpr char kTargetOutDir_HelpShort[] =
    "target_out_dir: [string] Directory for target output files.";
// Differs from target_gen_dir in one path element: "/obj" instead of "/gen" after root_out_dir.
// For a file in //base/json the example's archive is "//out/Debug/obj/base/json/archive.tar", as
// target_name is "archive" inside that block. The rules on templates and imported files match
// those of target_gen_dir and should be changed together with them.
constexpr char kTargetOutDir_Help[] =
    R"(target_out_dir: Directory for target output files.

  The object area of the current build file's directory: root_out_dir
  followed by "/obj" and the directory's path from the source root, without
  a trailing slash. For a file in //base/json, in the default toolchain of
  build directory //out/Debug, it is "//out/Debug/obj/base/json".

  Object files, static libraries and stamp files of the directory's targets
  go here. Use it for intermediate outputs that are not meant to be found
  by other directories. Inside a template it names the area of the file
  that invokes the template. It is not defined at the top level of an
  imported file.

  See also "qb help target_gen_dir" and "qb help root_out_dir".

Example

  action("archive") {
    script = "archive.py"
    outputs = [ "$target_out_dir/$target_name.tar" ]
    args = [ rebase_path(outputs[0], root_build_dir) ]
  }
)";

// Fills the map for the variables that exist without being set by a target. The map must not hold
// any of these names yet, so this runs once per map; a second run would fail the duplicate check
// on its first row.
void FillBuiltinVariables(VariableInfoMap* map) {
  // Both texts of a row are character data, so swapping them would still compile and show the long
  // text where the summary belongs. The order of the rows has no effect on the result, since each
  // goes in under its own name; alphabetical order just makes a missing row easier to spot.
  Fill(map,
       {
           {"current_cpu", {kCurrentCpu_HelpShort, kCurrentCpu_Help}},
           {"current_os", {kCurrentOs_HelpShort, kCurrentOs_Help}},
           {"current_toolchain",
            {kCurrentToolchain_HelpShort, kCurrentToolchain_Help}},
           {"default_toolchain",
            {kDefaultToolchain_HelpShort, kDefaultToolchain_Help}},
           {"host_cpu", {kHostCpu_HelpShort, kHostCpu_Help}},
           {"host_os", {kHostOs_HelpShort, kHostOs_Help}},
           {"invoker", {kInvoker_HelpShort, kInvoker_Help}},
           {"python_path", {kPythonPath_HelpShort, kPythonPath_Help}},
           {"qb_version", {kQbVersion_HelpShort, kQbVersion_Help}},
           {"root_build_dir", {kRootBuildDir_HelpShort, kRootBuildDir_Help}},
           {"root_gen_dir", {kRootGenDir_HelpShort, kRootGenDir_Help}},
           {"root_out_dir", {kRootOutDir_HelpShort, kRootOutDir_Help}},
           {"target_cpu", {kTargetCpu_HelpShort, kTargetCpu_Help}},
           {"target_gen_dir", {kTargetGenDir_HelpShort, kTargetGenDir_Help}},
           {"target_name", {kTargetName_HelpShort, kTargetName_Help}},
           {"target_os", {kTargetOs_HelpShort, kTargetOs_Help}},
           {"target_out_dir", {kTargetOutDir_HelpShort, kTargetOutDir_Help}},
       });
}

// Variables set in targets.

// The flag and value variables share one account of the order in which
// values reach a target.
constexpr char kConfigOrdering[] = R"(
Ordering of flags and values

  Values reach a target in this order:

  1. The values set on the target itself, outside any config.
  2. The values of the target's "configs", in list order.
  3. The values of the target's "all_dependent_configs", in list order.
  4. The values of the target's "public_configs", in list order.
  5. The "all_dependent_configs" pulled from dependencies, in the order of
     the "deps" list, recursively; a config that shows up more than once
     is used only where it first appears.
  6. The "public_configs" pulled from dependencies, in the order of the
     "deps" list, recursively through public dependencies.
)";

constexpr char kAliasedDeps_HelpShort[] =
    "aliased_deps: [scope] Set of crate-dependency pairs.";
// The label rule and the tie rule interact. In the example the crate known as "small" is the
// target //rust/big_library:lib, and the label stands in deps as well, which makes it a dependency
// in the first place. If the scope also held big = "//rust/big_library:lib", the name used would
// be "big", because it sorts before "small".
constexpr char kAliasedDeps_Help[] =
    R"(aliased_deps: Set of crate-dependency pairs.

  Valid for Rust targets only. Each member of the scope names a crate and
  holds the label of a dependency: the dependency is then passed to the Rust
  compiler under that crate name instead of its own crate_name. The labels
  are resolved like entries of "deps" and should also be listed there.
  When two names are given for one label, the name that sorts first is
  used.

Example

  deps = [ "//rust/big_library:lib" ]
  aliased_deps = {
    small = "//rust/big_library:lib"
  }
)";

constexpr char kAllDependentConfigs_HelpShort[] =
    "all_dependent_configs: [label list] Configs to be forced on dependents.";
// JoinText builds the text at compile time from this variable's own part and the shared ordering
// section, so the section is written once for all variables that need it. The first part ends with
// a newline and kConfigOrdering starts with one, which supplies the blank line between them. The
// result is an object rather than a character array, so the table takes the characters through
// data(); being a namespace-scope constant, it outlives the maps' use of that pointer.
constexpr auto kAllDependentConfigs_Help = JoinText(
    R"(all_dependent_configs: Configs to be forced on dependents.

  A list of config labels. The configs apply to the target itself and to
  every target that depends on it, directly or through any chain of deps,
  public or private. They are pushed up the whole dependency tree, so they
  suit settings that a dependent cannot build without, such as a define
  that changes the layout of a type in a header.

  Prefer public_configs where it will do (see "qb help public_configs"): it
  reaches only the direct dependents and those that depend through
  public_deps, which keeps settings from leaking across the build.

  Labels follow "qb help labels"; each config is applied once even when it
  is listed twice.
)",
    kConfigOrdering);

constexpr char kAllowCircularIncludesFrom_HelpShort[] =
    "allow_circular_includes_from: [label list] Permit includes from deps.";
// In the example the dependency runs from core to core_impl while the include runs the other way,
// from core_impl.cc to core.h. The exception is declared on core, the target whose header is
// included, and not on the one that does the including. A label that is missing from deps and
// public_deps is an error, so an entry has to go when its dependency goes.
constexpr char kAllowCircularIncludesFrom_Help[] =
    R"(allow_circular_includes_from: Permit includes from deps.

  A list of labels of targets in this target's deps or public_deps (a label
  that is not one of them is an error). The header checker normally reports
  an include of a dependent's header from a dependency, since the
  dependency cannot rely on it; listing the dependency here allows its
  files to include this target's headers, which is needed when two parts of
  one component are split into targets that include each other.

  The dependency still cannot be built alone; use this only for groups of
  targets that are always linked together. See "qb help check".

Example

  source_set("core") {
    sources = [ "core.cc", "core.h" ]
    deps = [ ":core_impl" ]
    allow_circular_includes_from = [ ":core_impl" ]
  }

  source_set("core_impl") {
    sources = [ "core_impl.cc" ]  # Includes "core.h".
  }
)";

constexpr char kArflags_HelpShort[] =
    "arflags: [string list] Arguments passed to static_library archiver.";
// The ordering section is appended although the flags matter for static_library targets alone,
// because values from configs reach them by the same route. The text names ldflags as the
// counterpart for linked outputs, and the ldflags text points back here; the split between
// archiver and linker has to read the same in both.
constexpr auto kArflags_Help = JoinText(
    R"(arflags: Arguments passed to static_library archiver.

  A list of strings passed to the tool that creates static libraries, the
  "alink" tool, through its {{arflags}} placeholder. They are used only for
  static_library targets; on other targets and in configs applied to them
  they have no effect. Flags for linked outputs go in ldflags.
)",
    kConfigOrdering);

constexpr char kArgs_HelpShort[] =
    "args: [string list] Arguments passed to an action.";
// Tracing the example for a file in //base/json with build directory "//out/Debug": outputs[0] is
// "//out/Debug/gen/base/json/version.h", rebasing makes it "gen/base/json/version.h", and the
// script is run with "--output" and that path. Reading outputs[0] keeps the path in one place, but
// it requires outputs to be assigned before args in the block.
constexpr char kArgs_Help[] =
    R"(args: (target variable) Arguments passed to an action.

  For action and action_foreach targets: the arguments the script gets, in
  order, after the script's own path. The script runs in the build
  directory, so file names are usually made relative to it with
  rebase_path(..., root_build_dir).

  For action_foreach the arguments may use the source expansions, such as
  {{source}} and {{source_name_part}}, which are filled in for each source
  (see "qb help source_expansion"); both target types may use
  {{response_file_name}} together with response_file_contents.

Example

  action("gen_version") {
    script = "gen_version.py"
    outputs = [ "$target_gen_dir/version.h" ]
    args = [
      "--output",
      rebase_path(outputs[0], root_build_dir),
    ]
  }
)";

constexpr char kAsmflags_HelpShort[] =
    "asmflags: [string list] Flags passed to the assembler.";
// Lists the file extensions that go to the "asm" tool, and the sources text gives the same three.
// An extension added for assembly has to be entered in both places, or the two topics disagree
// about which tool compiles the file.
constexpr auto kAsmflags_Help = JoinText(
    R"(asmflags: Flags passed to the assembler.

  A list of strings passed to the "asm" tool, the one that compiles
  assembly files (".s", ".S", ".asm"), through its {{asmflags}}
  placeholder. See "qb help tool".
)",
    kConfigOrdering);

// The two escaped bytes are the UTF-8 encoding of a no-break space, so the character after the
// colon is not the plain space found in the neighbouring texts. The hexadecimal escape stops at
// the bracket because a bracket is not a hexadecimal digit; a letter from a to f placed there
// would be read as part of the escape.
constexpr char kAssertNoDeps_HelpShort[] =
    "assert_no_deps:\xC2\xA0[label pattern list] Ensure no deps on these "
    "targets.";
constexpr char kAssertNoDeps_Help[] =
    R"(assert_no_deps: Ensure no deps on these targets.

  A list of label patterns. When the target resolves, none of its
  dependencies, direct or indirect through deps and public_deps, may match
  one of the patterns; the first one that does is reported, with the chain
  of targets that led to it. data_deps are not followed, since they are
  not linked.

  This keeps parts of a build apart, for example a product from the test
  code or from a library it must never link. See "qb help label_pattern".

Example

  executable("product") {
    deps = [ "//foo:bar" ]
    assert_no_deps = [
      "//evil/*",  # Don't link any code from the evil directory.
      "//foo:test_support",  # This target is also disallowed.
    ]
  }
)";

constexpr char kBundleContentsDir_HelpShort[] =
    "bundle_contents_dir: Expansion of {{bundle_contents_dir}} in "
    "create_bundle.";
// The doubled braces are ordinary characters here, since nothing in these constants is expanded;
// they name the placeholder exactly as a build file writes it. With bundle_root_dir at
// "//out/Debug/Hello.app", the example gives "//out/Debug/Hello.app/Contents", which satisfies the
// rule that the directory lies inside the root.
constexpr char kBundleContentsDir_Help[] =
    R"(bundle_contents_dir: Expansion of {{bundle_contents_dir}} in create_bundle.

  A string naming the directory that {{bundle_contents_dir}} expands to in
  the outputs of the bundle_data targets a create_bundle target gathers. It
  must lie in the build directory and inside bundle_root_dir; "." and ".."
  are resolved first. See "qb help bundle_root_dir".

Example

  bundle_contents_dir = "$bundle_root_dir/Contents"
)";

constexpr char kBundleDepsFilter_HelpShort[] =
    "bundle_deps_filter: [label list] A list of labels that are filtered out.";
// The filter works on bundle_data targets reached through the dependencies, so the example can
// drop //third_party/fonts:font_data although the extension lists only //base in deps. The
// dependency itself remains; only the files are kept out of this bundle. An entry may be an exact
// label, as here, or a wider pattern.
constexpr char kBundleDepsFilter_Help[] =
    R"(bundle_deps_filter: A list of labels that are filtered out.

  For create_bundle targets: label patterns of bundle_data targets whose
  files do not go into this bundle, although the bundle depends on them,
  usually because another bundle that this one embeds already holds them.
  The entries are label patterns (see "qb help label_pattern").

Example

  create_bundle("share_extension") {
    deps = [ "//base" ]
    bundle_root_dir = "$root_out_dir/share_extension.appex"
    bundle_deps_filter = [
      # The main application holds this already.
      "//third_party/fonts:font_data",
    ]
  }
)";

constexpr char kBundleExecutableDir_HelpShort[] =
    "bundle_executable_dir: Expansion of {{bundle_executable_dir}} in "
    "create_bundle";
// Continues the sample layout from bundle_contents_dir: with "//out/Debug/Hello.app/Contents"
// there, the example yields "//out/Debug/Hello.app/Contents/MacOS". It reads bundle_contents_dir,
// so in a target block that variable has to be assigned first.
constexpr char kBundleExecutableDir_Help[] =
    R"(bundle_executable_dir: Expansion of {{bundle_executable_dir}} in create_bundle

  A string naming the directory that {{bundle_executable_dir}} expands to in
  the outputs of the bundle_data targets a create_bundle target gathers;
  the bundle's executables go there. It must lie in the build directory and
  inside bundle_root_dir. See "qb help bundle_root_dir".

Example

  bundle_executable_dir = "$bundle_contents_dir/MacOS"
)";

constexpr char kBundleResourcesDir_HelpShort[] =
    "bundle_resources_dir: Expansion of {{bundle_resources_dir}} in "
    "create_bundle.";
// Sits beside bundle_executable_dir in the sample layout, giving
// "//out/Debug/Hello.app/Contents/Resources". A bundle_data target whose output pattern starts
// with {{bundle_resources_dir}} puts its files there, which is how one bundle_data target can
// serve bundles with different layouts.
constexpr char kBundleResourcesDir_Help[] =
    R"(bundle_resources_dir: Expansion of {{bundle_resources_dir}} in create_bundle.

  A string naming the directory that {{bundle_resources_dir}} expands to in
  the outputs of the bundle_data targets a create_bundle target gathers;
  resources such as images and data files go there. It must lie in the
  build directory and inside bundle_root_dir. See
  "qb help bundle_root_dir".

Example

  bundle_resources_dir = "$bundle_contents_dir/Resources"
)";

constexpr char kBundleRootDir_HelpShort[] =
    "bundle_root_dir: Expansion of {{bundle_root_dir}} in create_bundle.";
// The full example shows the order the four directories need: the root first, then contents, which
// reads the root, then resources and executables, which read contents. The rule that the other
// three lie inside the root is repeated in their own texts, so a change to the rule touches four
// topics.
constexpr char kBundleRootDir_Help[] =
    R"(bundle_root_dir: Expansion of {{bundle_root_dir}} in create_bundle.

  A string naming the top directory of the bundle a create_bundle target
  builds, which {{bundle_root_dir}} expands to in the outputs of its
  bundle_data dependencies. It must lie in the build directory. The other
  three bundle directories (bundle_contents_dir, bundle_resources_dir,
  bundle_executable_dir) must lie inside it; a bundle that leaves one unset
  has no such directory.

Example

  create_bundle("Hello.app") {
    bundle_root_dir = "$root_out_dir/Hello.app"
    bundle_contents_dir = "$bundle_root_dir/Contents"
    bundle_resources_dir = "$bundle_contents_dir/Resources"
    bundle_executable_dir = "$bundle_contents_dir/MacOS"
    deps = [ ":hello_resources" ]
  }
)";

constexpr char kCflags_HelpShort[] =
    "cflags: [string list] Flags passed to all C compiler variants.";
constexpr char kCflagsC_HelpShort[] =
    "cflags_c: [string list] Flags passed to the C compiler.";
constexpr char kCflagsCc_HelpShort[] =
    "cflags_cc: [string list] Flags passed to the C++ compiler.";
constexpr char kCflagsObjc_HelpShort[] =
    "cflags_objc: [string list] Flags passed to the Objective C compiler.";
constexpr char kCflagsObjcc_HelpShort[] =
    "cflags_objcc: [string list] Flags passed to the Objective C++ compiler.";
// One text serves cflags, cflags_c, cflags_cc, cflags_objc and cflags_objcc, each with a summary
// of its own; the asterisk in the title stands for the endings. Order example: if a C++ target
// sets "-O1" in cflags and a config in its configs sets "-O2", the values arrive as "-O1 -O2", and
// compilers that let the last such flag win use "-O2". Flags in cflags_cc come after both, since
// that variable follows cflags as a whole.
constexpr auto kCflags_Help = JoinText(
    R"(cflags*: Flags passed to the C compiler.

  A list of strings. "cflags" is passed to every C-family compiler tool:
  "cc" (C), "cxx" (C++), "objc" (Objective C) and "objcxx" (Objective C++).
  The other variables go to one tool each, after "cflags": "cflags_c" to
  "cc", "cflags_cc" to "cxx", "cflags_objc" to "objc" and "cflags_objcc" to
  "objcxx". Each tool's command takes them through the placeholder of the
  same name, {{cflags}}, {{cflags_c}} and so on (see "qb help tool").

  Flags for the assembler go in asmflags, defines in defines, and include
  directories in include_dirs.
)",
    kConfigOrdering);

constexpr char kCheckIncludes_HelpShort[] =
    "check_includes: [boolean] Controls whether a target's files are checked.";
// The switch is one-sided: it stops the check of the includes written in this target's files, not
// the check of other targets that include its headers. In the example thing.cc may include
// anything, yet a target that includes a header of third_party_thing still needs a dependency that
// permits it.
constexpr char kCheckIncludes_Help[] =
    R"(check_includes: Controls whether a target's files are checked.

  When true (the default), the header checker of "qb check" and
  "qb gen --check" checks the includes in this target's files. Set it to
  false for a target whose includes cannot be expressed in the dependency
  graph, such as third-party code. To leave out single include lines
  instead, mark them with a comment (see "qb help noqbcheck").

  The target's headers are still known to the checker, so other targets
  that include them are checked as usual. See "qb help check".

Example

  source_set("third_party_thing") {
    sources = [ "thing.cc" ]
    check_includes = false
  }
)";

constexpr char kCodeSigningArgs_HelpShort[] =
    "code_signing_args: [string list] Arguments passed to code signing "
    "script.";
// This is one of four texts that describe a single signing step. The arguments, outputs and
// sources have meaning only with code_signing_script, and each of their texts repeats that setting
// them alone is an error, because a reader may open any one of them first.
constexpr char kCodeSigningArgs_Help[] =
    R"(code_signing_args: Arguments passed to code signing script.

  For create_bundle targets: the arguments passed to code_signing_script,
  in order. Setting it without code_signing_script is an error. See
  "qb help create_bundle".
)";

constexpr char kCodeSigningOutputs_HelpShort[] =
    "code_signing_outputs: [file list] Output files for code signing step.";
// The outputs carry two rules the other signing variables lack: at least one entry, and a place in
// the build directory. Without an output Ninja would have nothing by which to tell whether the
// signing step is up to date.
constexpr char kCodeSigningOutputs_Help[] =
    R"(code_signing_outputs: Output files for code signing step.

  For create_bundle targets: the files the code_signing_script writes. The
  list must not be empty and every file must lie in the build directory.
  Setting it without code_signing_script is an error. See
  "qb help create_bundle".
)";

constexpr char kCodeSigningScript_HelpShort[] =
    "code_signing_script: [file name] Script for code signing.";
// Ties the signing variables together and fixes the moment of the step: it comes after the
// copying, because a signature covers the files as they stand in the bundle. The interpreter is
// the one described under python_path, so the script is not executed directly.
constexpr char kCodeSigningScript_Help[] =
    R"(code_signing_script: Script for code signing.

  For create_bundle targets: a script run after the bundle's files have
  been copied, through the same interpreter as action scripts, to sign the
  bundle. Its inputs are code_signing_sources, its outputs
  code_signing_outputs and its arguments code_signing_args. See
  "qb help create_bundle".
)";

constexpr char kCodeSigningSources_HelpShort[] =
    "code_signing_sources: [file list] Sources for code signing step.";
constexpr char kCodeSigningSources_Help[] =
    R"(code_signing_sources: Sources for code signing step.

  For create_bundle targets: the files the code_signing_script reads; the
  signing step re-runs when one of them changes. Setting it without
  code_signing_script is an error. See "qb help create_bundle".
)";

constexpr char kCompleteStaticLib_HelpShort[] =
    "complete_static_lib: [boolean] Links all deps into a static library.";
// Example: if foo depends on a plain static library and that library depends on a source set, the
// objects of both go into foo. If the first dependency were itself complete, it would not be
// merged in, which avoids carrying its already merged objects a second time. The note on other
// target types matters because a value that nothing reads is reported.
constexpr char kCompleteStaticLib_Help[] =
    R"(complete_static_lib: Links all deps into a static library.

  For static_library targets only; elsewhere the value is never read and so
  is reported as having no effect. A static library normally holds only its
  own object files, and whatever links it also links its dependencies. When
  this is true, the object files and static libraries of all of its
  dependencies go into the library too, so that it can be shipped and
  linked on its own.

  Dependencies that are themselves complete static libraries and shared
  libraries are not merged in; the libraries they need are still passed on
  to whatever links this one.

Example

  static_library("foo") {
    complete_static_lib = true
    deps = [ "bar" ]
  }
)";

// Here the joined text has three parts, so that the example follows the ordering section instead
// of preceding it. The third part starts with a newline for the blank line above its heading. The
// order of the lines in the example counts too: the list from set_defaults() is already in place
// when the block starts, so an entry can be removed from it and another added.
constexpr auto kConfigs_Help = JoinText(
    R"(configs: Configs applying to this target or config.

  A list of config labels (see "qb help config").

  On a target: the configs whose values apply to the target's own files.
  They do not reach the target's dependents; see public_configs and
  all_dependent_configs for that. A target usually starts with a list that
  set_defaults() gives, which the target block adds to or removes from.

  On a config: the configs it holds. Their values apply wherever the
  holding config applies, after the holding config's own values, as if
  they had been listed in its place.

  Each config is applied once, even when it appears twice.
)",
    kConfigOrdering,
    R"(
Example

  # Remove a config the defaults added, then add another.
  executable("app") {
    configs -= [ "//build:no_exceptions" ]
    configs += [ ":app_config" ]
  }
)");

constexpr char kConfigs_HelpShort[] =
    "configs: [label list] Configs applying to this target or config.";

constexpr char kContents_HelpShort[] = "contents: Contents to write to file.";
// The exclusion between contents and the metadata variables is stated in four texts: here and
// under data_keys, rebase and walk_keys. They have to agree, since a generated_file target takes
// its output from one source or the other and never mixes them.
constexpr char kContents_Help[] =
    R"(contents: Contents to write to file.

  For generated_file targets: the value written to the target's one output
  file during generation, in the form output_conversion chooses (see
  "qb help io_conversion"). It may be a value of any type. A
  generated_file target sets either contents or data_keys; with contents,
  setting data_keys, rebase or walk_keys is an error, since no metadata is
  collected. See "qb help generated_file".
)";

constexpr char kCrateName_HelpShort[] =
    "crate_name: [string] The name for the compiled crate.";
// The default and the override show in a small case: a rust_library named "json-parser" would be
// compiled under that name, which Rust does not accept because of the hyphen, so it needs
// something like crate_name = "json_parser". Dependents then see the new name, unless aliased_deps
// gives them another.
constexpr char kCrateName_Help[] =
    R"(crate_name: The name for the compiled crate.

  Valid for Rust targets only. The name the crate is compiled under and the
  name dependents use for it. It defaults to the target's name; set it when
  the target name is not a valid crate name or a different name is wanted.
  See also "qb help aliased_deps".
)";

constexpr char kCrateRoot_HelpShort[] =
    "crate_root: [string] The root source file for a binary or library.";
// The choice falls in steps: an explicit crate_root, then the only source, then the source with
// the conventional name. An executable with the single source "tool.rs" starts from "tool.rs";
// with "tool.rs" and "main.rs" it starts from "main.rs"; with "tool.rs" and "util.rs" it is an
// error until crate_root is set.
constexpr char kCrateRoot_Help[] =
    R"(crate_root: The root source file for a binary or library.

  Valid for Rust targets only. The file the Rust compiler starts from; the
  other sources are the modules it reaches. When it is not set, a target
  with a single source uses that source; otherwise the source named
  "main.rs" for an executable, or "lib.rs" for every other type, and a
  target that has neither is an error. Setting crate_root makes the target a
  Rust target even when none of its sources is a ".rs" file.
)";

constexpr char kCrateType_HelpShort[] =
    "crate_type: [string] The type of linkage to use on a shared_library.";
// The paragraph on defaults and the list of values belong together: "bin", "rlib", "proc-macro"
// and "staticlib" are defaults of some target type, which leaves "cdylib" and "dylib" as values
// that have to be asked for. These two are the usual choices for a shared_library, the case in
// which the variable is required.
constexpr char kCrateType_Help[] =
    R"(crate_type: The type of linkage to use on a shared_library.

  Valid for Rust targets only. The kind of crate the compiler produces. An
  executable builds a "bin", a rust_library an "rlib", a rust_proc_macro a
  "proc-macro" and a static_library a "staticlib" unless this says
  otherwise. A Rust shared_library or loadable_module has no sensible
  default and must set it.

Possible values

  - "bin"
  - "cdylib"
  - "dylib"
  - "proc-macro"
  - "rlib"
  - "staticlib"
)";

constexpr char kData_HelpShort[] =
    "data: [file list] Runtime data file dependencies.";
// The trailing slash decides how an entry is taken: "data/images/" is a directory, while
// "data/images" would count as a file of that name. Because the entries need not exist, a
// misspelled one is not noticed during generation. Being listed here does not cause a file to be
// built, so a generated file also needs the dependency that makes it.
constexpr char kData_Help[] =
    R"(data: Runtime data file dependencies.

  Files and directories the target needs when it runs, such as test data
  or configuration files. They are not built and not needed to build the
  target, so nothing waits for them; they are listed among the target's
  runtime dependencies (see "qb help runtime_deps"), which tools use to
  copy or package what a program needs.

  An entry that ends in "/" names a directory; every other entry names a
  file. Both are relative to the current directory unless absolute, and
  need not exist when qb runs. Generated files may be listed too, when a
  dependency generates them.

  See also data_deps, which lists targets needed at run time.

Example

  data = [
    "data/input.txt",
    "data/images/",
  ]
)";

constexpr char kDataDeps_HelpShort[] =
    "data_deps: [label list] Non-linked dependencies.";
// Separates two questions that deps answers together: whether a target gets built, and whether it
// is used for building this one. In the example the plugin is built along with viewer, but it is
// not linked and its configs do not reach main.cc. The assert_no_deps text relies on the same
// distinction when it leaves data_deps out of its walk.
constexpr char kDataDeps_Help[] =
    R"(data_deps: Non-linked dependencies.

  Targets needed when this target runs but not to build it, for example a
  plugin a program loads or a helper it starts. They are built whenever
  this target is, but nothing of them is linked in and their configs do not
  apply. Their outputs and their own runtime dependencies become runtime
  dependencies of this target (see "qb help runtime_deps").

  For targets that must be built first because something of theirs is
  used to build this one, use deps or public_deps instead. See
  "qb help execution".

Example

  executable("viewer") {
    sources = [ "main.cc" ]
    data_deps = [ "//plugins:image_codecs" ]
  }
)";

constexpr char kDataKeys_HelpShort[] =
    "data_keys: [string list] Keys from which to collect metadata.";
// Works on what the metadata topic describes. If two dependencies hold my_files = [ "a" ] and
// my_files = [ "b" ], then data_keys = [ "my_files" ] writes "a" and "b" in the order in which the
// walk meets the targets. The key says what is collected; where the walk goes is the business of
// walk_keys.
constexpr char kDataKeys_Help[] =
    R"(data_keys: Keys from which to collect metadata.

  For generated_file targets: the keys of the metadata scopes whose lists
  are collected from the target's dependencies and written to its output.
  The lists found under these keys are concatenated in the order of the
  walk. Setting data_keys together with contents is an error; one of the
  two must be set. See "qb help metadata_collection".
)";

// The example gives "-DAWESOME_FEATURE" and "-DLOG_LEVEL=3" on the command line. A define without
// a value is 1 to the preprocessor, so the first suits an #if test as well as an #ifdef. Since
// defines follow the shared ordering, a config can add to the list a target sets.
constexpr auto kDefines_Help = JoinText(
    R"(defines: C preprocessor defines.

  A list of strings, each a macro name or "NAME=value". Each is passed to
  the compiler tools as a "-D" switch, escaped for the command line.
)",
    kConfigOrdering,
    R"(
Example

  defines = [ "AWESOME_FEATURE", "LOG_LEVEL=3" ]
)");
constexpr char kDefines_HelpShort[] =
    "defines: [string list] C preprocessor defines.";

constexpr char kDepfile_HelpShort[] =
    "depfile: [string] File name for input dependencies for actions.";
// Following "a.proto" through the example: the output is "$target_gen_dir/a.pb.h" and the depfile
// "$target_gen_dir/a.d", while "b.proto" gets files of its own. The depfile the script writes has
// to name a.pb.h before the colon, as that is the step's first output. The args rebase the path
// because the script runs in the build directory. With a depfile name free of expansions, the two
// runs would overwrite each other's file.
constexpr char kDepfile_Help[] =
    R"(depfile: File name for input dependencies for actions.

  For action and action_foreach targets: the file in which the script
  writes the files it read, in the Makefile form "output: input input ...".
  Ninja reads it after the script ran and re-runs the script when one of
  those files changes, so they need not all be listed in inputs. The
  file must name the step's first output as its target.

  The file must lie in the build directory. For action_foreach it may use
  source expansions, so that each source gets a depfile of its own. The
  script must be told where to write it, usually through args.

Example

  action_foreach("compile_protos") {
    script = "compile.py"
    sources = [ "a.proto", "b.proto" ]
    outputs = [ "$target_gen_dir/{{source_name_part}}.pb.h" ]
    depfile = "$target_gen_dir/{{source_name_part}}.d"
    args = [
      "{{source}}",
      "--depfile",
      rebase_path(depfile, root_build_dir),
    ]
  }
)";

constexpr char kDeps_HelpShort[] =
    "deps: [label list] Private linked dependencies.";
// The difference from public_deps is one of reach, not of building. If app depends on ui and ui
// lists //base here, app links //base but may not include its headers through ui, and the
// public_configs of //base stop at ui. Moving //base to public_deps lifts both limits.
constexpr char kDeps_Help[] =
    R"(deps: Private linked dependencies.

  Targets this target needs to build. They are built first, static
  libraries and source sets among them are linked into the first linked
  target that depends on them, and their public_configs apply to this
  target.

  The dependency stays private: targets that depend on this one do not get
  its public_configs, and the header checker does not let them include its
  headers through this target. Use public_deps for dependencies whose
  headers this target's own public headers include.

  Labels follow "qb help labels". See also "qb help data_deps",
  "qb help public_deps" and "qb help execution".

Example

  executable("app") {
    sources = [ "main.cc" ]
    deps = [
      ":app_support",
      "//base",
    ]
  }
)";

constexpr char kExterns_HelpShort[] =
    "externs: [scope] Set of Rust crate-dependency pairs.";
// The slash test decides how a path is treated. "//prebuilt/libserde.rlib" contains one, so it is
// a file and is resolved, whereas "libserde.rlib" has none and goes to the compiler unchanged,
// even if such a file lies in the current directory. To name a file next to the build file, a form
// with a slash such as "./libserde.rlib" is needed.
constexpr char kExterns_Help[] =
    R"(externs: Set of Rust crate-dependency pairs.

  Valid for Rust targets only. Crates the target uses that no target of the
  build produces, such as prebuilt libraries. It is a list of scopes, each
  with a "crate_name" and a "path"; both must be set. A path that holds a
  "/" names a file, relative to the current directory unless absolute; any
  other path is passed on as it stands. Each entry becomes an "--extern"
  switch of the Rust compiler.

Example

  externs = [
    {
      crate_name = "serde"
      path = "//prebuilt/libserde.rlib"
    },
  ]
)";

constexpr char kFrameworkDirs_HelpShort[] =
    "framework_dirs: [directory list] Additional framework search "
    "directories.";
// Goes with frameworks as lib_dirs goes with libs: this variable says where to search and the
// other what to link. The text borrows the propagation rule from lib_dirs, so a change to that
// rule applies here as well.
constexpr auto kFrameworkDirs_Help = JoinText(
    R"(framework_dirs: Additional framework search directories.

  Directories searched for frameworks, for targets that build for macOS or
  iOS. They are passed with the tool's framework_dir_switch, relative to
  the build directory. Like lib_dirs,
  they propagate to the linked targets that depend on the target or
  config, through static libraries and source sets.
)",
    kConfigOrdering,
    R"(
Example

  framework_dirs = [ "src/sdk/frameworks", "//third_party/frameworks" ]
)");

constexpr char kFrameworks_HelpShort[] =
    "frameworks: [name list] Name of frameworks that must be linked.";
// The ending is required in the build file but removed for the linker: "Cocoa.framework" becomes
// "Cocoa", and with a framework_switch of "-framework " the command holds "-framework Cocoa". An
// entry such as "sdk/Foo.framework" breaks the rule against directories; its directory belongs in
// framework_dirs.
constexpr auto kFrameworks_Help = JoinText(
    R"(frameworks: Name of frameworks that must be linked.

  Names of frameworks to link, for targets that build for macOS or iOS.
  Every name must end in ".framework" and hold no directory; the name
  without that ending is passed with the tool's framework_switch. Like
  libs, they propagate to the linked targets that depend on the target or
  config, through static libraries and source sets.
)",
    kConfigOrdering,
    R"(
Example

  frameworks = [ "Cocoa.framework", "Metal.framework" ]
)");

constexpr char kFriend_HelpShort[] =
    "friend: [label pattern list] Allow targets to include private headers.";
// Friendship replaces only the test on private headers. In the example lib_unittests may include
// lib_internal.h because it is named by friend and also has ":lib" in deps; without that
// dependency the include would still be refused. The permission is given by the owner of the
// header, so it cannot be taken from the side of the test.
constexpr char kFriend_Help[] =
    R"(friend: Allow targets to include private headers.

  A list of label patterns. The header checker lets targets matching them
  include this target's private headers (those not listed in "public"),
  which is useful for unit tests of a library's internals. The friend must
  still depend on this target, directly or through public dependencies;
  friendship gives no access to this target's dependencies.

  See "qb help public", "qb help label_pattern" and "qb help check".

Example

  static_library("lib") {
    public = [ "lib.h" ]
    sources = [ "lib.cc", "lib_internal.h" ]
    friend = [ ":lib_unittests" ]
  }

  executable("lib_unittests") {
    sources = [ "lib_unittest.cc" ]  # May include "lib_internal.h".
    deps = [ ":lib" ]
  }
)";

constexpr char kIncludeDirs_HelpShort[] =
    "include_dirs: [directory list] Additional include directories.";
// Worked example for a build file in //app and build directory "//out/Debug": "src/include" is
// resolved to //app/src/include and passed as "-I../../app/src/include", and the second entry
// becomes "-I../../third_party/foo/include". The same relative entry in a file of another
// directory names another place, which matters when lines are moved between build files.
constexpr auto kIncludeDirs_Help = JoinText(
    R"(include_dirs: Additional include directories.

  Directories the C-family compilers search for included files. They are
  relative to the current directory unless source-absolute ("//...") or
  system-absolute, and are passed as "-I" switches relative to the build
  directory. The header checker also uses them to find the files that
  include lines name.
)",
    kConfigOrdering,
    R"(
Example

  include_dirs = [ "src/include", "//third_party/foo/include" ]
)");

constexpr char kInputs_HelpShort[] =
    "inputs: [file list] Additional compile-time dependencies.";
// The meaning shifts with the target type. For an action_foreach with ten sources and one input, a
// change to the input re-runs all ten steps, whereas a change to one source re-runs one. In the
// example the template and the imported module are listed because Ninja cannot know that the
// script opens them; a depfile is the other way to tell it.
constexpr char kInputs_Help[] =
    R"(inputs: Additional compile-time dependencies.

  Files a build step reads besides its sources, so that the step re-runs
  when one of them changes.

  For action and action_foreach targets these are the files the script
  reads that are not its sources: data files, modules the script imports.
  For action_foreach every run depends on all of them; use sources for
  files that runs go over one at a time.

  For compiled targets (and in configs) these are dependencies of every
  compile step of the target, for example a file that a compiler flag
  names. Headers do not belong here; the compiler's own dependency output
  covers them.

Example

  action("make_stuff") {
    script = "make_stuff.py"
    inputs = [ "make_stuff_lib.py", "template.txt" ]
    outputs = [ "$target_gen_dir/stuff.h" ]
    args = [ rebase_path(outputs[0], root_build_dir) ]
  }
)";

constexpr char kLdflags_HelpShort[] =
    "ldflags: [string list] Flags passed to the linker.";
// Contrasts with libs and lib_dirs in how far a value travels: a flag set on a static library is
// not used there and does not move on to the executable that links it. A flag every dependent
// needs has to travel in a config, through public_configs or all_dependent_configs.
constexpr auto kLdflags_Help = JoinText(
    R"(ldflags: Flags passed to the linker.

  A list of strings passed to the linker tools ("link", "solink",
  "solink_module") through their {{ldflags}} placeholder, for executables,
  shared libraries and loadable modules. Static libraries and source sets
  are not linked, so the flags do not apply to them; they are not passed on
  to dependents either. Libraries go in libs and their directories in
  lib_dirs; flags for the archiver go in arflags.
)",
    kConfigOrdering);

constexpr char kLibDirs_HelpShort[] =
    "lib_dirs: [directory list] Additional library directories.";
// Example of the propagation: a static library foo sets "//third_party/foo/lib", and an executable
// that depends on foo gets that directory although foo itself is never linked. With a
// lib_dir_switch of "-L" and build directory "//out/Debug", the linker sees
// "-L../../third_party/foo/lib".
constexpr auto kLibDirs_Help = JoinText(
    R"(lib_dirs: Additional library directories.

  Directories the linker searches for libraries, passed with the tool's
  lib_dir_switch, relative to the build directory. Set on a static
  library, a source set or a config they reach, they propagate to every
  linked target that depends on it, so that a library can name the
  directories of what it needs where it is declared.
)",
    kConfigOrdering,
    R"(
Example

  lib_dirs = [ "//third_party/foo/lib" ]
)");

constexpr char kLibs_HelpShort[] =
    "libs: [string list] Additional libraries to link.";
// The two entries of the example take different routes. "ssl" holds no slash, so it becomes
// "-lssl" when the lib_switch is "-l", and the linker searches for it.
// "//third_party/foo/libfoo.a" holds slashes and is passed as a path,
// "../../third_party/foo/libfoo.a" from "//out/Debug", with no search.
constexpr auto kLibs_Help = JoinText(
    R"(libs: Additional libraries to link.

  Libraries that linked targets link against. Like lib_dirs, those set on
  a static library, a source set or a config they reach propagate to every
  linked target that depends on it.

Types of libs

  An entry that holds a "/" names a library file: it is resolved relative
  to the current directory unless absolute and passed to the linker as a
  path relative to the build directory.

  Any other entry is a library name, passed with the tool's lib_switch (for
  example "-l" followed by the name), so the linker searches lib_dirs and
  its own directories for it.
)",
    kConfigOrdering,
    R"(
Example

  libs = [ "ssl", "//third_party/foo/libfoo.a" ]
)");

constexpr char kMetadata_HelpShort[] =
    "metadata: [scope] Metadata of this target.";
// The key names are free; they mean something only through the generated_file that names them.
// With data_keys = [ "my_files" ] and walk_keys = [ "my_barrier" ], the example contributes
// "data.pak" and the walk goes on to ":resources" alone. Without the walk key, my_barrier would be
// an ordinary unused list and the walk would enter all deps and data_deps.
constexpr char kMetadata_Help[] =
    R"(metadata: Metadata of this target.

  A scope whose every value must be a list. generated_file targets collect
  these lists from their dependencies: the lists under the keys a
  generated_file names in data_keys are gathered, and the lists under its
  walk_keys say which dependencies the walk goes on to (see
  "qb help metadata_collection"). Only metadata set in the target's own
  block counts, not a scope of that name in an enclosing scope.

Example

  group("game_data") {
    metadata = {
      my_files = [ "data.pak" ]
      my_barrier = [ ":resources" ]
    }
  }
)";

constexpr char kOutputConversion_HelpShort[] =
    "output_conversion: Data format for generated_file targets.";
// Applies to both kinds of generated_file, since contents and collected metadata end in the same
// writing step. For [ "a", "b" ] the default gives two lines, a and b, whereas "json" gives a JSON
// array with quoted strings.
constexpr char kOutputConversion_Help[] =
    R"(output_conversion: Data format for generated_file targets.

  For generated_file targets: how the value of contents, or the collected
  metadata, is written to the output file. The empty string, the default,
  writes a list one item per line; "json" writes JSON, "scope", "string"
  and "value" the build-language forms. See "qb help io_conversion".
)";

constexpr char kOutputDir_HelpShort[] =
    "output_dir: [directory] Directory to put output file in.";
// Together with output_name, output_extension and output_prefix_override this covers the four
// parts of an output path: directory, prefix, name and extension. The example moves the plugin
// into a plugins directory under the toolchain's output directory and leaves the other parts to
// the tool.
constexpr char kOutputDir_Help[] =
    R"(output_dir: Directory to put output file in.

  For linked and compiled targets: the directory the target's output file
  goes into, in place of the tool's default_output_dir (often root_out_dir
  or target_out_dir). It must lie in the build directory. The empty string
  keeps the default. Object files do not move: the compiler tool's outputs
  decide where they go.

Example

  shared_library("plugin") {
    output_dir = "$root_out_dir/plugins"
  }
)";

constexpr char kOutputExtension_HelpShort[] =
    "output_extension: [string] Value to use for the output's file "
    "extension.";
// The dot belongs to the expansion, not to the value: "plugin" gives a file ending in ".plugin",
// while ".plugin" would give two dots. Here the empty string has an effect of its own, no
// extension at all, unlike in output_dir, where it keeps the default.
constexpr char kOutputExtension_Help[] =
    R"(output_extension: Value to use for the output's file extension.

  For linked and compiled targets: the extension of the output file,
  without the leading dot, in place of the tool's default_output_extension.
  It is what {{output_extension}} expands to in the tool's outputs, with a
  dot before it. The empty string gives an output without extension.

Example

  loadable_module("my_plugin") {
    output_extension = "plugin"
  }
)";

constexpr char kOutputName_HelpShort[] =
    "output_name: [string] Name for the output file other than the default.";
// Only the middle part of the file name changes. With an output_prefix of "lib" and the extension
// "a", the example writes libcore_base.a instead of libbase.a. The target's label stays ":base",
// so the deps of other targets are not affected.
constexpr char kOutputName_Help[] =
    R"(output_name: Name for the output file other than the default.

  For linked and compiled targets: the name of the output file without
  prefix and extension, in place of the target's name. It is what
  {{target_output_name}} expands to, after the tool's output_prefix (such
  as "lib") unless output_prefix_override is set. Use it when two targets
  in different directories would otherwise write files of the same name.

Example

  static_library("base") {
    output_name = "core_base"
  }
)";

constexpr char kOutputPrefixOverride_HelpShort[] =
    "output_prefix_override: [boolean] Don't use prefix for output name.";
// The name is true for leaving something out: true drops the prefix, false keeps it. It removes
// the prefix only, so output_name and output_extension still apply, and a tool without an
// output_prefix gives the same file either way.
constexpr char kOutputPrefixOverride_Help[] =
    R"(output_prefix_override: Don't use prefix for output name.

  For linked and compiled targets. A tool may give its outputs a prefix,
  such as "lib" for libraries, through its output_prefix. When this is
  true, the target's output name is used as it stands, without the prefix.
  The default is false.

Example

  shared_library("plugin") {
    output_prefix_override = true  # Writes plugin.so, not libplugin.so.
  }
)";

constexpr char kOutputs_HelpShort[] =
    "outputs: [file list] Output files for actions and copy targets.";
// The number of entries differs by target type and is the usual source of errors, which is why
// each type has its own paragraph. In the example the single pattern serves two sources: "a.cfg"
// goes to "$root_out_dir/config/a.cfg" and "b.cfg" to "$root_out_dir/config/b.cfg". A pattern
// without an expansion would send both to one file.
constexpr char kOutputs_Help[] =
    R"(outputs: Output files for actions and copy targets.

  The files a target writes. Every one must lie in the build directory,
  usually in target_gen_dir or target_out_dir.

  action: the files the script writes; there must be at least one, and the
  script re-runs when one of them is missing or older than an input.

  action_foreach and copy: patterns with source expansions, filled in for
  each source (see "qb help source_expansion"). action_foreach needs at
  least one pattern with an expansion; copy takes exactly one pattern.

  bundle_data: exactly one pattern, which must begin with one of the bundle
  directories such as {{bundle_resources_dir}}.

  generated_file: exactly one file, written during generation, without
  expansions.

Example

  copy("config") {
    sources = [ "a.cfg", "b.cfg" ]
    outputs = [ "$root_out_dir/config/{{source_file_part}}" ]
  }
)";

constexpr char kPartialInfoPlist_HelpShort[] =
    "partial_info_plist: [filename] Path plist from asset catalog compiler.";
constexpr char kPartialInfoPlist_Help[] =
    R"(partial_info_plist: Path plist from asset catalog compiler.

  For create_bundle targets of iOS and macOS bundles: the file in which the
  asset catalog compiler writes the part of the Info.plist it derives from
  the catalogs. It must lie in the build directory. It is passed to the
  "compile_xcassets" tool as {{bundle_partial_info_plist}}, so that a later
  step can merge it into the bundle's Info.plist.
)";

constexpr char kPool_HelpShort[] =
    "pool: [string] Label of the pool used by the action.";
// The limit is shared across the pool, not set per target: with a pool of depth 2 and three
// actions that name it, at most two of their steps run at a time. Other steps are held back only
// by Ninja's general job limit.
constexpr char kPool_Help[] =
    R"(pool: Label of the pool used by the action.

  For action and action_foreach targets: the label of a pool (see
  "qb help pool") that limits how many of the target's steps, together with
  the other steps of that pool, Ninja runs at once. Use it for scripts that
  need much memory or hold a shared resource. The pool must be defined
  somewhere in the build; the label is resolved like a dependency.

Example

  action("link_everything") {
    pool = "//build:memory_hungry_pool"
    script = "link.py"
    outputs = [ "$target_out_dir/everything.bin" ]
  }
)";

constexpr char kPrecompiledHeader_HelpShort[] =
    "precompiled_header: [string] Header file to precompile.";
// The header is a piece of text to match, while precompiled_source is a file to resolve, and the
// example shows the difference: "build/precompile.h" without slashes in front,
// "//build/precompile.cc" with them. Writing the header the second way is an error. The sections
// "gcc" and "msvc" correspond to the two non-empty values of precompiled_header_type.
constexpr char kPrecompiledHeader_Help[] =
    R"(precompiled_header: Header file to precompile.

  For C-family targets and configs: the header whose compiled form speeds
  up every compile step, when the compiler tool has a
  precompiled_header_type. The string is matched against the include lines
  of the sources, so it is written as they name the header, not as a file
  path: a value beginning with "//" is an error. Together with
  precompiled_source it selects the precompiled header for the target; the
  first setting met on the target or its configs wins.

Precompiled headers with "gcc"

  The header is compiled once for each C-family language among the
  target's sources, into a ".gch" file in the object directory, and the
  compile steps of that language use it. The value names the header as the
  include lines do, so it must be found through the include_dirs.

Precompiled headers with "msvc"

  precompiled_source names a source file that only includes the header;
  compiling it produces the precompiled header that the other compile
  steps use.

  See "qb help precompiled_header_type" and "qb help tool".

Example

  config("use_pch") {
    precompiled_header = "build/precompile.h"
    precompiled_source = "//build/precompile.cc"
  }
)";

// This is an ordinary literal, so the quotes around the two values need backslashes; the raw
// literal of the long text below has the same words without them.
constexpr char kPrecompiledHeaderType_HelpShort[] =
    "precompiled_header_type: [string] \"gcc\" or \"msvc\".";
constexpr char kPrecompiledHeaderType_Help[] =
    R"(precompiled_header_type: "gcc" or "msvc".

  Set in the definition of a C-family compiler tool (see "qb help tool"),
  not in a target: the kind of precompiled headers that tool supports. The
  empty string, the default, means none, and targets built with the tool
  ignore precompiled_header and precompiled_source. Any other value than
  the empty string, "gcc" or "msvc" is an error. See
  "qb help precompiled_header".
)";

constexpr char kPrecompiledSource_HelpShort[] =
    "precompiled_source: [file name] Source file to precompile.";
// Needed only on the "msvc" path; the "gcc" path compiles the header directly. A config may still
// set it for both kinds, as the example under precompiled_header does, because a tool that has no
// use for precompiled headers ignores the pair.
constexpr char kPrecompiledSource_Help[] =
    R"(precompiled_source: Source file to precompile.

  For C-family targets and configs built with a tool whose
  precompiled_header_type is "msvc": the source file that is compiled to
  produce the precompiled header. It normally contains only an include of
  the precompiled_header. It is resolved relative to the current directory.
  See "qb help precompiled_header".
)";

constexpr char kProductType_HelpShort[] =
    "product_type: [string] Product type for Xcode projects.";
constexpr char kProductType_Help[] =
    R"(product_type: Product type for Xcode projects.

  For create_bundle targets: the Xcode product type of the bundle, for
  example "com.apple.product-type.application", which the Xcode project
  writer gives the bundle's Xcode target. It does not change the Ninja
  files.
)";

constexpr char kPublic_HelpShort[] =
    "public: [file list] Declare public header files for a target.";
// Unset and empty are opposites: without public every header may be included, with an empty list
// none may. In the example setting it to [ "net.h" ] turns socket_impl.h private, although that
// file is listed in sources as before. Adding the variable to an existing target can therefore
// make includes elsewhere fail the check.
constexpr char kPublic_Help[] =
    R"(public: Declare public header files for a target.

  The headers that targets depending on this one may include. When public
  is not set, every header of the target counts as public. When it is set,
  only the listed files are public and the other headers of the target are
  private, which the header checker enforces: a private header may be
  included only by the target's own files and by its friends (see
  "qb help friend"). An empty list makes every header private.

  Headers listed here need not also be listed in sources. See
  "qb help check".

Example

  static_library("net") {
    public = [ "net.h" ]
    sources = [ "net.cc", "socket_impl.h" ]
  }
)";

constexpr char kPublicConfigs_HelpShort[] =
    "public_configs: [label list] Configs applied to dependents.";
// Example of the reach: app depends on ui, and ui depends on foo. If ui lists foo in deps,
// foo_public applies to foo and ui and stops there; if ui lists it in public_deps, it applies to
// app as well. With all_dependent_configs it would reach app in both cases.
constexpr auto kPublicConfigs_Help = JoinText(
    R"(public_configs: Configs applied to dependents.

  A list of config labels. The configs apply to the target itself and to
  every target that depends on it directly. When the dependency is one of
  the dependent's public_deps, they go on further, to the targets depending
  on the dependent, and so on up as long as the chain is public.

  Use them for what a dependent needs to use the target, such as the
  include directory of its public headers. See also
  "qb help all_dependent_configs" and "qb help public_deps".
)",
    kConfigOrdering,
    R"(
Example

  config("foo_public") {
    include_dirs = [ "include" ]
  }

  static_library("foo") {
    public_configs = [ ":foo_public" ]
  }
)");

constexpr char kPublicDeps_HelpShort[] =
    "public_deps: [label list] Declare public dependencies.";
// In the example a target that depends on ui includes ui.h, which in turn includes
// //base/strings.h. The public dependency is what makes the second header permitted for that
// target and what brings it the public_configs of //base. Dependencies used only in ui's source
// files belong in deps, so that they do not widen its interface.
constexpr char kPublicDeps_Help[] =
    R"(public_deps: Declare public dependencies.

  Dependencies that are also part of the target's interface. They are
  built and linked like deps, and besides: targets depending on this one
  may include their headers as if they depended on them directly, and
  their public_configs reach those targets too. Use it when this target's
  public headers include the dependency's headers.

  A group often lists the targets it stands for as public_deps, so that
  depending on the group is like depending on each of them.

  See also "qb help deps" and "qb help public_configs".

Example

  static_library("ui") {
    public = [ "ui.h" ]  # Includes "//base/strings.h".
    public_deps = [ "//base" ]
  }
)";

constexpr char kRebase_HelpShort[] =
    "rebase: [boolean] Rebase collected metadata as files.";
// The long text refers to the wording of the summary above, so the two cannot be changed
// independently. Tracing a value: a target in //app sets files = [ "data/x.txt" ], and with rebase
// = root_build_dir and "//out/Debug" the line written is "../../app/data/x.txt". Without rebase it
// is "data/x.txt", which no longer tells which directory it came from.
constexpr char kRebase_Help[] =
    R"(rebase: Rebase collected metadata as files.

  For generated_file targets that collect metadata. Although its summary
  speaks of a switch, the value is a string naming a directory: when it is
  not empty, every collected metadata value is taken as a file name
  relative to the directory of the target that set it, and is written
  relative to that directory instead, for example root_build_dir. The empty
  string, like leaving it unset, writes the values as they were set.
  Setting rebase together with contents is an error. See
  "qb help metadata_collection".

Example

  generated_file("runtime_files") {
    outputs = [ "$root_build_dir/runtime_files.txt" ]
    data_keys = [ "files" ]
    rebase = root_build_dir
    deps = [ ":app" ]
  }
)";

constexpr char kResponseFileContents_HelpShort[] =
    "response_file_contents: [string list] Contents of .rsp file for "
    "actions.";
// For a build file in //tools and build directory "//out/Debug", the example writes
// "../../tools/a.txt ../../tools/b.txt" to the response file, and the command line carries only
// the name of that file. The rule of pairs runs both ways: contents that no argument mentions
// would be lost, and a placeholder without contents would name no file.
constexpr char kResponseFileContents_Help[] =
    R"(response_file_contents: Contents of .rsp file for actions.

  For action and action_foreach targets whose argument lists would be too
  long for a command line: Ninja writes these strings, separated by blanks,
  to a temporary response file before the script runs and deletes it after.
  The args pass its name with {{response_file_name}}. Setting one without
  the other is an error. Source expansions may be used as in args.

Example

  action("make_archive") {
    script = "archive.py"
    sources = [ "a.txt", "b.txt" ]
    outputs = [ "$target_out_dir/files.zip" ]
    response_file_contents = rebase_path(sources, root_build_dir)
    args = [ "--file-list={{response_file_name}}" ]
  }
)";

constexpr char kScript_HelpShort[] =
    "script: [file name] Script file for actions.";
// Adds the script to the step's own dependencies, so it need not be repeated in inputs; modules it
// imports do have to be listed there, as the inputs text says. Relative names are resolved against
// the build file's directory even though the script later runs in the build directory.
constexpr char kScript_Help[] =
    R"(script: Script file for actions.

  For action and action_foreach targets: the script to run, required. It
  is resolved relative to the current directory unless absolute, run
  through the interpreter that python_path names (see
  "qb help python_path"), and is itself a dependency of the step, so
  changing it re-runs the action.
)";

constexpr char kSources_HelpShort[] =
    "sources: [file list] Source files for a target.";
// The table of extensions is the reference for which tool compiles a file and has to agree with
// the asmflags and cflags texts. For sources = [ "a.cc", "a.h", "b.S" ] the "cxx" tool compiles
// the first, the header is only recorded for the checker, and "asm" compiles the last. Adding
// "c.rs" to that list would mix languages and be an error.
constexpr char kSources_Help[] =
    R"(sources: Source files for a target.

  The files a target is made from, relative to the current directory
  unless absolute. What happens to them depends on the target type.

Sources for binary targets

  For executables, libraries and source sets, the sources are compiled by
  the tool their extension selects: ".c" by "cc"; ".cc", ".cpp" and ".cxx"
  by "cxx"; ".m" by "objc"; ".mm" by "objcxx"; ".s", ".S" and ".asm" by
  "asm"; ".rc" by "rc"; ".rs" by the Rust tools. Headers are not compiled
  but are known to the header checker; object files (".o", ".obj") and
  module definition files (".def") go to the linker; Go files (".go") are
  accepted but not compiled. Any other file is an error, and so is a mix of
  C-family, Rust and Go sources in one target.

Sources for non-binary targets

  action_foreach: the files the script runs over, one run each.

  action: the files the script reads; a dependency of the step, like
  inputs.

  copy: the files to copy.

  bundle_data: the files to put into the bundle.

  set_sources_assignment_filter() removes matching files from every
  assignment to sources (see "qb help set_sources_assignment_filter").
)";

constexpr char kTestonly_HelpShort[] =
    "testonly: [boolean] Declares a target must only be used for testing.";
// The rule looks at each dependency by itself, but its effect spreads upward: once test_support is
// testonly, a library that uses it has to be testonly too, and then so does whatever depends on
// that library. A product is stopped at the first link that lacks the mark.
constexpr char kTestonly_Help[] =
    R"(testonly: Declares a target must only be used for testing.

  When true, only targets that are themselves testonly may depend on this
  one; a dependency from any other target is reported as
  "Test-only dependency not allowed.". Mark test programs and the code
  only they use, so that it cannot end up in a product by accident. The
  default is false.

Example

  source_set("test_support") {
    testonly = true
  }
)";

constexpr char kVisibility_HelpShort[] =
    "visibility: [label list] A list of labels that can depend on a target.";
constexpr char kVisibility_Help[] =
    R"(visibility: A list of labels that can depend on a target.

  A list of label patterns (see "qb help label_pattern") naming the targets
  allowed to depend on this target or to use this config. A dependency
  from a target that matches none of them is an error. Without visibility
  everyone may depend on the target; an empty list allows no one.

  Patterns are relative to the current directory. ":*" names every target
  of the current directory and "//foo/*" every target in //foo and below.
  Set it in set_defaults() or at the top of a file to apply it to many
  targets.

Examples

  Only targets in the current file:
    visibility = [ ":*" ]

  Only targets in //app, //tests and the directories below them:
    visibility = [ "//app/*", "//tests/*" ]

  One target:
    visibility = [ "//app:launcher" ]
)";

constexpr char kWalkKeys_HelpShort[] =
    "walk_keys: [string list] Key(s) for managing the metadata collection "
    "walk.";
// The limiting case is a key with an empty list: a target with my_barrier = [] contributes its own
// data but lets the walk go no further when "my_barrier" is a walk key. A target without the key
// is passed through to all its deps and data_deps, so a barrier has to be present to have an
// effect. An empty string among the lists' keys stands for that unrestricted walk.
constexpr char kWalkKeys_Help[] =
    R"(walk_keys: Key(s) for managing the metadata collection walk.

  For generated_file targets that collect metadata: the metadata keys that
  steer the walk. At each target, the lists under these keys name the
  dependencies (as labels) the walk goes on to; a target that has one of
  the keys, even with an empty list, limits the walk to what it names. A
  target that has none of them lets the walk into all of its deps and
  data_deps, and so does the empty string as a walk key, which is the
  default. Setting walk_keys together with contents is an error. See
  "qb help metadata_collection".
)";

constexpr char kWriteRuntimeDeps_HelpShort[] =
    "write_runtime_deps: Writes the target's runtime_deps to the given path.";
// The paths are relative to the build directory, so an executable in "//out/Debug" appears by its
// plain file name and a source file under //app as "../../app/...". The command line list takes
// over completely when it is given, which explains a file that is not written even though the
// target sets this variable.
constexpr char kWriteRuntimeDeps_Help[] =
    R"(write_runtime_deps: Writes the target's runtime_deps to the given path.

  A file in the build directory to which "qb gen" writes the target's
  runtime dependencies, one file per line, relative to the build directory,
  without escaping: its own output first when it has one, then the outputs
  and data of everything it needs at run time. See
  "qb help runtime_deps".

  When --runtime-deps-list-file is given, gen writes the files of the
  targets that list names instead, and this variable is ignored.

Example

  executable("tests") {
    write_runtime_deps = "$root_out_dir/tests.runtime_deps"
  }
)";

constexpr char kXcodeExtraAttributes_HelpShort[] =
    "xcode_extra_attributes: [scope] Extra attributes for Xcode projects.";
// Forms a group with product_type and xcode_test_application_name: the three feed the Xcode
// project writer and leave the Ninja files alone, so changing them does not alter what gets built
// by Ninja. A value that looks like a number or a switch still has to be quoted, because only
// strings are accepted.
constexpr char kXcodeExtraAttributes_Help[] =
    R"(xcode_extra_attributes: Extra attributes for Xcode projects.

  For create_bundle targets: a scope of string values that the Xcode
  project writer adds to the build settings of the bundle's Xcode target.
  Every value must be a string. Only a scope set in the target's own block
  counts. It does not change the Ninja files.

Example

  xcode_extra_attributes = {
    CODE_SIGN_STYLE = "Automatic"
  }
)";

constexpr char kXcodeTestApplicationName_HelpShort[] =
    "xcode_test_application_name: [string] Name for Xcode test target.";
// Names the application under test, not the test bundle that sets the variable. It concerns UI
// tests, where the runner and the application it drives are separate programs and the project has
// to record which belongs to which.
constexpr char kXcodeTestApplicationName_Help[] =
    R"(xcode_test_application_name: Name for Xcode test target.

  For create_bundle targets that build an iOS UI test runner: the name of
  the application the tests drive, which the Xcode project writer sets as
  the test target of the bundle. It does not change the Ninja files.
)";

// The counterpart of FillBuiltinVariables for the names that targets and configs set. It too needs
// a map without these names and is meant to run once per map.
void FillTargetVariables(VariableInfoMap* map) {
  // Rows whose long text comes from JoinText pass data(), the others pass the character array
  // itself. No length goes along with data(), so the joined text has to end in a null character.
  // The five cflags rows share one long text but differ in their summaries, and the duplicate
  // check compares names, not texts, so they pass. A variable that starts to use kConfigOrdering
  // needs data() added to its row.
  Fill(map,
       {
           {"aliased_deps", {kAliasedDeps_HelpShort, kAliasedDeps_Help}},
           {"all_dependent_configs",
            {kAllDependentConfigs_HelpShort,
             kAllDependentConfigs_Help.data()}},
           {"allow_circular_includes_from",
            {kAllowCircularIncludesFrom_HelpShort,
             kAllowCircularIncludesFrom_Help}},
           {"arflags", {kArflags_HelpShort, kArflags_Help.data()}},
           {"args", {kArgs_HelpShort, kArgs_Help}},
           {"asmflags", {kAsmflags_HelpShort, kAsmflags_Help.data()}},
           {"assert_no_deps", {kAssertNoDeps_HelpShort, kAssertNoDeps_Help}},
           {"bundle_contents_dir",
            {kBundleContentsDir_HelpShort, kBundleContentsDir_Help}},
           {"bundle_deps_filter",
            {kBundleDepsFilter_HelpShort, kBundleDepsFilter_Help}},
           {"bundle_executable_dir",
            {kBundleExecutableDir_HelpShort, kBundleExecutableDir_Help}},
           {"bundle_resources_dir",
            {kBundleResourcesDir_HelpShort, kBundleResourcesDir_Help}},
           {"bundle_root_dir", {kBundleRootDir_HelpShort, kBundleRootDir_Help}},
           {"cflags", {kCflags_HelpShort, kCflags_Help.data()}},
           {"cflags_c", {kCflagsC_HelpShort, kCflags_Help.data()}},
           {"cflags_cc", {kCflagsCc_HelpShort, kCflags_Help.data()}},
           {"cflags_objc", {kCflagsObjc_HelpShort, kCflags_Help.data()}},
           {"cflags_objcc", {kCflagsObjcc_HelpShort, kCflags_Help.data()}},
           {"check_includes", {kCheckIncludes_HelpShort, kCheckIncludes_Help}},
           {"code_signing_args",
            {kCodeSigningArgs_HelpShort, kCodeSigningArgs_Help}},
           {"code_signing_outputs",
            {kCodeSigningOutputs_HelpShort, kCodeSigningOutputs_Help}},
           {"code_signing_script",
            {kCodeSigningScript_HelpShort, kCodeSigningScript_Help}},
           {"code_signing_sources",
            {kCodeSigningSources_HelpShort, kCodeSigningSources_Help}},
           {"complete_static_lib",
            {kCompleteStaticLib_HelpShort, kCompleteStaticLib_Help}},
           {"configs", {kConfigs_HelpShort, kConfigs_Help.data()}},
           {"contents", {kContents_HelpShort, kContents_Help}},
           {"crate_name", {kCrateName_HelpShort, kCrateName_Help}},
           {"crate_root", {kCrateRoot_HelpShort, kCrateRoot_Help}},
           {"crate_type", {kCrateType_HelpShort, kCrateType_Help}},
           {"data", {kData_HelpShort, kData_Help}},
           {"data_deps", {kDataDeps_HelpShort, kDataDeps_Help}},
           {"data_keys", {kDataKeys_HelpShort, kDataKeys_Help}},
           {"defines", {kDefines_HelpShort, kDefines_Help.data()}},
           {"depfile", {kDepfile_HelpShort, kDepfile_Help}},
           {"deps", {kDeps_HelpShort, kDeps_Help}},
           {"externs", {kExterns_HelpShort, kExterns_Help}},
           {"framework_dirs",
            {kFrameworkDirs_HelpShort, kFrameworkDirs_Help.data()}},
           {"frameworks", {kFrameworks_HelpShort, kFrameworks_Help.data()}},
           {"friend", {kFriend_HelpShort, kFriend_Help}},
           {"include_dirs", {kIncludeDirs_HelpShort, kIncludeDirs_Help.data()}},
           {"inputs", {kInputs_HelpShort, kInputs_Help}},
           {"ldflags", {kLdflags_HelpShort, kLdflags_Help.data()}},
           {"lib_dirs", {kLibDirs_HelpShort, kLibDirs_Help.data()}},
           {"libs", {kLibs_HelpShort, kLibs_Help.data()}},
           {"metadata", {kMetadata_HelpShort, kMetadata_Help}},
           {"output_conversion",
            {kOutputConversion_HelpShort, kOutputConversion_Help}},
           {"output_dir", {kOutputDir_HelpShort, kOutputDir_Help}},
           {"output_extension",
            {kOutputExtension_HelpShort, kOutputExtension_Help}},
           {"output_name", {kOutputName_HelpShort, kOutputName_Help}},
           {"output_prefix_override",
            {kOutputPrefixOverride_HelpShort, kOutputPrefixOverride_Help}},
           {"outputs", {kOutputs_HelpShort, kOutputs_Help}},
           {"partial_info_plist",
            {kPartialInfoPlist_HelpShort, kPartialInfoPlist_Help}},
           {"pool", {kPool_HelpShort, kPool_Help}},
           {"precompiled_header",
            {kPrecompiledHeader_HelpShort, kPrecompiledHeader_Help}},
           {"precompiled_header_type",
            {kPrecompiledHeaderType_HelpShort, kPrecompiledHeaderType_Help}},
           {"precompiled_source",
            {kPrecompiledSource_HelpShort, kPrecompiledSource_Help}},
           {"product_type", {kProductType_HelpShort, kProductType_Help}},
           {"public", {kPublic_HelpShort, kPublic_Help}},
           {"public_configs",
            {kPublicConfigs_HelpShort, kPublicConfigs_Help.data()}},
           {"public_deps", {kPublicDeps_HelpShort, kPublicDeps_Help}},
           {"rebase", {kRebase_HelpShort, kRebase_Help}},
           {"response_file_contents",
            {kResponseFileContents_HelpShort, kResponseFileContents_Help}},
           {"script", {kScript_HelpShort, kScript_Help}},
           {"sources", {kSources_HelpShort, kSources_Help}},
           {"testonly", {kTestonly_HelpShort, kTestonly_Help}},
           {"visibility", {kVisibility_HelpShort, kVisibility_Help}},
           {"walk_keys", {kWalkKeys_HelpShort, kWalkKeys_Help}},
           {"write_runtime_deps",
            {kWriteRuntimeDeps_HelpShort, kWriteRuntimeDeps_Help}},
           {"xcode_extra_attributes",
            {kXcodeExtraAttributes_HelpShort, kXcodeExtraAttributes_Help}},
           {"xcode_test_application_name",
            {kXcodeTestApplicationName_HelpShort,
             kXcodeTestApplicationName_Help}},
       });
}

}  // namespace

// Returns the map of predefined variables, the same object on every call, so references into it
// stay usable for as long as the static map lives. The result is const, which leaves the filling
// to this function alone.
const VariableInfoMap& GetBuiltinVariables() {
  static VariableInfoMap map;
  // An empty map is the mark for "not filled yet". The table has rows, so after the first call the
  // map is not empty and later calls skip the fill; repeating it would trip the duplicate check.
  // The texts need no such step, since they are constants that exist before any code runs.
  if (map.empty()) FillBuiltinVariables(&map);
  return map;
}

// Returns the map of variables set in targets, a separate object from the one above. A caller that
// does not know which kind a name is has to look in both; "deps" is found only here and
// "current_cpu" only there.
const VariableInfoMap& GetTargetVariables() {
  static VariableInfoMap map;
  // Uses the same first-call test as the other getter, on its own map, so asking for one kind of
  // variable does not fill the other and the two may be called in either order.
  if (map.empty()) FillTargetVariables(&map);
  return map;
}
