/*
 * Runs the header check on an existing build directory and turns the outcome into an exit code.
 * RunCheckCommand loads the build, then picks the targets to check: those the pattern argument
 * matches, else those of the dot file's patterns, else the whole build. The full target list goes
 * to the checker beside the selection, since a header's owner may lie outside the selection. Each
 * failing step returns 1 at once, so the closing OK line appears only after the checker has
 * succeeded.
 */
#include "commands/command_check.h"

#include <string>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/string_util.h"
#include "base/unique_vector.h"
#include "commands/header_checker.h"
#include "commands/query_setup.h"
#include "commands/switches.h"
#include "description/command_line_inputs.h"
#include "lang/err.h"
#include "lang/location.h"
#include "model/target.h"
#include "run/setup.h"

const char kCheck[] = "check";
const char kCheck_HelpShort[] = "check: Check header dependencies.";
// The raw string ends at the first closing parenthesis followed directly by a double quote, so the
// text can quote freely but must not contain that pair. The switches described here are read in
// RunCheckCommand; a change to one belongs in both places.
const char kCheck_Help[] =
    R"(qb check <out_dir> [<label_pattern>] [--force] [--check-generated]

  Checks that the C-family files of the build include only headers their
  targets may use. The build of the existing build directory <out_dir> is
  loaded and resolved as "qb gen" would, but no file is written.

  With a label or label pattern ("qb help label_pattern") only the targets
  it matches are checked; otherwise every target, or, when the dot file sets
  check_targets, the targets those patterns match. Every target of the build
  still counts as the owner of its files.

  The same check runs during "qb gen --check".

Command-specific switches

  --check-generated
      Also checks generated files: the outputs of actions and copies, and
      sources in the build directory. Without it they are skipped, because
      they may not exist before the build has run.

  --check-system
      Also checks includes written with angle brackets (<...>). The dot
      file's check_system_includes turns this on too.

  --default-toolchain
      A label pattern without a toolchain matches only targets of the
      default toolchain.

  --force
      Accepted and passed to the checker, which changes nothing for it:
      targets that set check_includes = false are skipped in every case.

What gets checked

  Only targets of the binary types (executable, shared_library,
  loadable_module, static_library, source_set, rust_library and
  rust_proc_macro) with check_includes not set to false are checked, and of
  their files those that are C, C++, Objective-C, header or resource files.

  The checker does not run a preprocessor. It reads the "#include" and
  "#import" lines at the top of each file and stops after more than ten
  lines of code without one. Includes inside "#if" blocks are checked like
  any other. A line holding "noqbcheck" is skipped ("qb help noqbcheck").

  A quoted include is looked for in the including file's directory first,
  then in the target's include_dirs and those of its configs, in order. An
  include in angle brackets is looked for in the include directories only.
  An include that names no file of any target of the build is not checked:
  it may be a system header or one the build does not know.

What is allowed

  A file may include a header when
    - the header belongs to the same target, or
    - the header belongs to a target that the includer depends on directly,
      or through a chain whose links after the first are all public_deps,
      and the header is public there: every file of the target's sources is
      public unless the target lists `public` headers, in which case only
      those are. A target's friend patterns may also allow its private
      headers, or
    - the header is an output of an action, action_foreach or copy target
      reached this way (outputs are always public), or
    - the owner of the header depends on the includer and lists it in
      allow_circular_includes_from.

  A header listed by several targets is allowed when any of them allows it.

Fixing problems

  When the header's target is reachable only through a private link, the
  error shows the chain. Depend on the header's target directly, or make the
  intermediate links public_deps when the intermediate target exposes the
  header as part of its own interface.

  When the header is private to its target, include a public header of it
  instead, make the header public, or, for targets that belong together,
  add the includer to the owner's friend list.

Examples

  qb check out/debug
      Checks every target (or those of check_targets).

  qb check out/debug //base:*
      Checks only the targets defined in //base/BUILD.qb.

  qb check out/debug "//net/*" --check-system --check-generated
      Checks //net and below, system includes and generated files too.
)";

namespace {

constexpr char kSwitchForce[] = "force";
constexpr char kSwitchCheckGenerated[] = "check-generated";
constexpr char kSwitchCheckSystem[] = "check-system";

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
  // One argument checks the default selection, two narrow it to a label or pattern. Switches are
  // not counted here, as they come from the process command line.
  if (args.empty() || args.size() > 2) {
    Err(Location(), "You're holding it wrong.",
        "Usage: \"qb check <out_dir> [<target_label>]\"")
        .Print(false, true);
    return 1;
  }

  // The build must be loaded first: the target list, the dot file's patterns and the settings used
  // below all come from this setup.
  Setup* setup = RunSetupForBuildDir(args[0]);
  if (!setup) return 1;

  const CommandLine& command_line = *CommandLine::Current();
  std::vector<const Target*> all = setup->builder().GetAllGeneratedTargets();
  std::vector<const Target*> to_check;
  // Set only by the dot file's patterns. A selection typed on the command line leaves it false, so
  // the summary prints no count for it.
  bool filtered = false;
  if (args.size() == 1) {
    if (setup->header_check_patterns()) {
      FilterTargetsByPatterns(all, *setup->header_check_patterns(), &to_check);
      // Patterns that match every target count as no filter: 40 of 40 prints no count line, 12 of
      // 40 does.
      filtered = to_check.size() != all.size();
    } else {
      to_check = all;
    }
  } else {
    CommandLineInputs found;
    // The pattern is resolved against the loaded build, and the switch limits a pattern without a
    // toolchain to the default one.
    if (!ResolveCommandLineInputs(
            *setup, {args[1]},
            command_line.HasSwitch(kQuerySwitchDefaultToolchain), &found))
      return 1;
    // A pattern that resolves but matches nothing is a failure, so that a mistyped label cannot
    // end in the OK line.
    if (found.targets.empty()) {
      PrintDecorated("No matching targets.\n", TextDecoration::Plain);
      return 1;
    }
    // `found` ends with this branch, so its target pointers are copied out for the check below.
    to_check.assign(found.targets.begin(), found.targets.end());
  }

  // Either source turns the system include check on; leaving the switch out does not override a
  // dot file that sets it.
  const bool check_system = command_line.HasSwitch(kSwitchCheckSystem) ||
                            setup->check_system_includes();
  // `all` tells the checker who owns each file, `to_check` whose files to read. Passing the
  // selection for both would hide the owners outside it, and includes of their headers would go
  // unchecked.
  if (!RunHeaderCheck(
          setup->scheduler().worker_pool(), &setup->build_settings(), all,
          to_check, command_line.HasSwitch(kSwitchForce),
          command_line.HasSwitch(kSwitchCheckGenerated), check_system))
    return 1;

  // Quiet drops only the success messages; the exit code stays the same.
  if (!command_line.HasSwitch(kSwitchQuiet)) {
    if (filtered) {
      // The casts match the %d conversions, which take int while size() gives a wider unsigned
      // type.
      PrintDecorated(
          FormatString("%d targets out of %d checked based on the "
                       "check_targets defined in \".qb\".\n",
                       static_cast<int>(to_check.size()),
                       static_cast<int>(all.size())),
          TextDecoration::Plain);
    }
    PrintDecorated("Header dependency check OK\n", TextDecoration::Green);
  }
  return 0;
}
