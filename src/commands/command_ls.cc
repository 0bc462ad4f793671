/*
 * Lists targets of a build directory by loading the build, collecting the matching targets and
 * handing them to the shared list printer. The collection has two paths: without patterns it goes
 * through all generated targets, and with patterns it leaves the matching to
 * ResolveCommandLineInputs. Both fill the same vector. The switches for filtering and output form
 * are then read and passed to the printer together with it, and its result decides the exit code.
 */
#include "commands/command_ls.h"

#include <string>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/unique_vector.h"
#include "commands/query_setup.h"
#include "description/command_line_inputs.h"
#include "description/target_list.h"
#include "lang/err.h"
#include "lang/location.h"
#include "model/settings.h"
#include "model/target.h"
#include "run/setup.h"

const char kLs[] = "ls";
const char kLs_HelpShort[] = "ls: List matching targets.";
const char kLs_Help[] =
    R"(qb ls <out_dir> [<label_pattern>] [--default-toolchain] [--as=...]
      [--type=...] [--testonly=...]

  Lists the targets of the build directory <out_dir> that match the label
  patterns, one per line; without a pattern every target of the build.

  A pattern without a toolchain matches targets of every toolchain, and the
  labels of targets outside the default toolchain are printed with their
  toolchain. A plain label (no "*") always means the default toolchain. An
  argument that names a config or a file lists nothing. See
  "qb help label_pattern" for the forms of a pattern.

Options

  --as=(buildfile|label|output)
      How each target is printed:
        buildfile  the path of the build file that defines it
        label      its label (the default)
        output     its main output file, relative to the build directory

  --default-toolchain
      Lists only targets of the default toolchain; patterns that name a
      toolchain still match theirs.

  --testonly=(true|false)
      Lists only targets that are (or are not) marked testonly.

  --type=(action|copy|executable|group|loadable_module|shared_library|
          source_set|static_library)
      Lists only targets of that type; "action" also lists action_foreach
      targets.

  A value these options do not know is reported as an error and the
  command fails.

Examples

  qb ls out/Debug
      Every target of the build.

  qb ls out/Debug "//base/*"
      The targets of //base and every directory below it.

  qb ls out/Debug "//base:*" --default-toolchain
      The targets of //base/BUILD.qb in the default toolchain only.

  qb ls out/Debug //base --as=output
      The main output file of //base:base.

  qb ls out/Debug "//app/*" --as=buildfile
      The build files that define targets below //app.

  qb ls out/Debug --type=executable --testonly=true
      The test programs.
)";

int RunLsCommand(const std::vector<std::string>& args) {
  if (args.empty()) {
    Err(Location(), "You're holding it wrong.",
        "Usage: \"qb ls <build dir> [<label_pattern>]*\"")
        .Print(false, true);
    return 1;
  }

  // The build is loaded before any pattern or output switch is looked at, so a mistake in those
  // shows up only after the loading.
  Setup* setup = RunSetupForBuildDir(args[0]);
  if (!setup) return 1;

  // Has to be applied on both paths below: directly in the loop without patterns, and as an
  // argument to the resolver with them.
  const bool default_toolchain_only =
      CommandLine::Current()->HasSwitch(kQuerySwitchDefaultToolchain);
  std::vector<const Target*> targets;
  if (args.size() == 1) {
    for (const Target* target : setup->builder().GetAllGeneratedTargets()) {
      // Without the switch each generated target is taken. With it, only those whose settings
      // belong to the default toolchain are.
      if (!default_toolchain_only || target->settings()->is_default())
        targets.push_back(target);
    }
  } else {
    CommandLineInputs found;
    // The first argument is the build directory and must not be taken for a pattern, so the copy
    // starts at the second.
    std::vector<std::string> inputs(args.begin() + 1, args.end());
    if (!ResolveCommandLineInputs(*setup, inputs, default_toolchain_only,
                                  &found))
      return 1;
    // Configs and files that the arguments may have named are left behind here. An argument
    // matching only those adds nothing to the list and is no error.
    targets.assign(found.targets.begin(), found.targets.end());
  }
  // The list is passed by pointer, and a false result, as for an option value that is not known,
  // becomes exit code 1.
  return PrintTargetList(ReadTargetListSwitches(*CommandLine::Current()),
                         &targets)
             ? 0
             : 1;
}
