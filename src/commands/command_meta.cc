/*
 * Collects metadata from the targets named on the command line and prints the values, the targets
 * visited and the keys used. The arguments are checked in steps after the build is loaded:
 * targets, data keys, then the rebase directory. The walks from all starting targets share one
 * list of values and one set of visited targets, so each target contributes once. Printing begins
 * only when every walk has succeeded, so a failure leaves no partial result.
 */
#include "commands/command_meta.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/string_util.h"
#include "commands/query_setup.h"
#include "description/command_line_inputs.h"
#include "lang/err.h"
#include "lang/location.h"
#include "lang/source_dir.h"
#include "lang/value.h"
#include "model/label.h"
#include "model/target.h"
#include "run/setup.h"

const char kMeta[] = "meta";
const char kMeta_HelpShort[] =
    "meta: List target metadata collection results.";
const char kMeta_Help[] =
    R"(qb meta

  qb meta <out_dir> <target>* --data=<key>[,<key>*] [--walk=<key>[,<key>*]*]
          [--rebase=<dest dir>]

  Runs the metadata collection that generated_file targets use on the given
  targets and prints the values it collected, the targets it visited and the
  keys it used (see "qb help generated_file").

Arguments

  <target(s)>
      The targets to start from; a label without a toolchain means the
      default toolchain. Each target is walked once.

  --data=<key>[,<key>*]
      The metadata keys whose values are collected. Required.

  --walk=<key>[,<key>*]
      The metadata keys whose values name the dependencies to walk next.
      Without it, or with the empty string, every dependency (deps,
      public_deps and data_deps) is walked.

  --rebase=<dest dir>
      Rebases the collected file names from the directory of the target
      that declared them onto this directory, which a relative path names
      from the working directory. --rebase-files is another name for it;
      without either, values are printed as they are.

Examples

  qb meta out/Debug //app:app --data=licenses
      The licenses of //app:app and everything it depends on.

  qb meta out/Debug //app:app --data=licenses --walk=walk
      The same, following only the dependencies the "walk" key names.

  qb meta out/Debug //app:app //tools:helper --data=files,resources
      Two keys collected from two starting targets.

  qb meta out/Debug //app:app --data=files --rebase=//out/Debug/
      The files, relative to the build directory.
)";

namespace {

// Trims the keys and drops empty ones: "a, b,,c" gives "a", "b" and "c", while "" and "," both
// give an empty list.
std::vector<std::string> SplitKeys(const std::string& text) {
  return SplitOnChar(text, ',', SplitWhitespace::kTrim, SplitEmpty::kDrop);
}

// Orders targets by label instead of by address. In a set with this order, targets whose labels
// compare equal count as one.
struct LabelOrder {
  bool operator()(const Target* a, const Target* b) const {
    return a->label() < b->label();
  }
};

}  // namespace

int RunMetaCommand(const std::vector<std::string>& args) {
  if (args.empty()) {
    PrintError("You're holding it wrong.",
               "Usage: \"qb meta <out_dir> <target>* --data=<key>[,<key>*] "
               "[--walk=<key>[,<key>*]*] [--rebase=<dest dir>]\"");
    return 1;
  }

  Setup* setup = RunSetupForBuildDir(args[0]);
  if (!setup) return 1;

  const CommandLine& command_line = *CommandLine::Current();
  // The help names --rebase; --rebase-files is read as well, and wins when
  // both are given.
  std::string rebase = command_line.GetSwitchValue("rebase-files");
  // Tests for the presence of the switch and not for an empty value, so an empty --rebase-files
  // still overrides --rebase and turns rebasing off.
  if (!command_line.HasSwitch("rebase-files"))
    rebase = command_line.GetSwitchValue("rebase");
  const std::string data = command_line.GetSwitchValue("data");
  const std::string walk = command_line.GetSwitchValue("walk");

  std::vector<const Target*> targets;
  for (size_t i = 1; i < args.size(); ++i) {
    const Target* target = ResolveTargetFromCommandLine(*setup, args[i]);
    if (!target) {
      PrintError("Unknown target " + args[i]);
      return 1;
    }
    // Drops repeated arguments while keeping the order given, which is the order in which the
    // walks start and add their values.
    if (std::find(targets.begin(), targets.end(), target) == targets.end())
      targets.push_back(target);
  }

  const std::vector<std::string> data_keys = SplitKeys(data);
  // Tests the split list and not the raw text, so "--data=," is refused just like a missing
  // switch. An unknown target is reported before this, as the targets are resolved first.
  if (data_keys.empty()) {
    PrintError("No data keys given.",
               "Name the metadata keys to collect with --data=<key>[,<key>*].");
    return 1;
  }
  // May stay empty, which makes the walk follow every dependency.
  const std::vector<std::string> walk_keys = SplitKeys(walk);
  // Relative to the working directory, as every other path argument: taken
  // as it stands, "out/" would rebase onto a directory that is neither
  // source- nor system-absolute.
  SourceDir rebase_dir;
  // Without a value the directory keeps its default state, which leaves the collected values as
  // they were declared.
  if (!rebase.empty()) {
    Err err;
    rebase_dir = ResolveDirFromCommandLine(*setup, rebase, &err);
    if (err.has_error()) {
      err.Print(false, true);
      return 1;
    }
  }

  std::vector<Value> values;
  std::set<const Target*> walked;
  for (const Target* target : targets) {
    // A starting target may already have been reached from an earlier one. With "//app:app
    // //tools:helper", where the app depends on the helper, the first walk covers the helper, and
    // starting from it again would list its values twice.
    if (walked.count(target)) continue;
    // The starting target is entered before its walk begins, so the set passed on already contains
    // it and it also shows up in the printed list.
    walked.insert(target);
    Err err;
    // Adds to `values` and `walked` across the rounds of the loop, so neither may be cleared in
    // between.
    if (!target->WalkMetadata(data_keys, walk_keys, rebase_dir, false, &values,
                              &walked, &err)) {
      err.Print(false, true);
      return 1;
    }
  }

  PrintDecorated("Metadata values\n", TextDecoration::Dim);
  for (const Value& value : values)
    PrintDecorated("\n" + value.ToText(false) + "\n", TextDecoration::Plain);

  // The walked set is kept by object; listing it by label makes the output
  // the same on every run.
  std::set<const Target*, LabelOrder> by_label(walked.begin(), walked.end());
  PrintDecorated("\nExtracted from:\n", TextDecoration::Dim);
  for (const Target* target : by_label) {
    PrintDecorated(target->label().GetUserVisibleName(true) + "\n",
                   TextDecoration::Plain);
  }
  PrintDecorated("\nusing data keys:\n", TextDecoration::Dim);
  for (const std::string& key : data_keys)
    PrintDecorated(key + "\n", TextDecoration::Plain);
  // The section is left out when no walk keys were given, since every dependency was followed
  // then.
  if (!walk_keys.empty()) {
    PrintDecorated("\nand using walk keys:\n", TextDecoration::Dim);
    for (const std::string& key : walk_keys)
      PrintDecorated(key + "\n", TextDecoration::Plain);
  }
  // Naming no target is not an error: the lists of values and targets are then empty, and the
  // result is still 0.
  return 0;
}
