/*
 * Answers which targets refer to the given targets, configs or files. Inputs fall into two groups:
 * matched targets, whose dependents are wanted, and explicit matches, which are themselves the
 * answer because they name a given file or config. The dependency graph is inverted once into a
 * map from each target to its dependents, and both groups are followed through it. The outcome is
 * either a tree printed during the walk or a set that is collected first and then handed to the
 * list printer.
 */
#include "commands/command_refs.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/string_util.h"
#include "base/unique_vector.h"
#include "commands/query_setup.h"
#include "description/command_line_inputs.h"
#include "description/target_list.h"
#include "lang/err.h"
#include "lang/location.h"
#include "model/config.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "run/setup.h"

const char kRefs[] = "refs";
const char kRefs_HelpShort[] =
    "refs: Find stuff referencing a target or file.";
const char kRefs_Help[] =
    R"(qb refs

  qb refs <out_dir> (<label_pattern>|<label>|<file>|@<response_file>)*
          [--all] [--default-toolchain] [--as=...] [--testonly=...]
          [--type=...] [--tree] [-q]

  Finds what references the inputs: the targets that depend on a target,
  that use a config, or that name a file.

Inputs

  A label pattern (with "*", see "qb help label_pattern") stands for every
  target it matches; their dependents are printed, not the targets
  themselves.

  A label names a target, whose dependents are printed (public, private and
  data dependencies alike), or a config, which prints the targets that list
  it in configs or public_configs.

  Anything else is a file, relative to the current directory or
  source-absolute: it prints the targets that list it as a source, public
  header, input, data, script or output.

  @<response_file> reads more inputs from that file, one per line; blank
  lines are skipped.

Options

  --all
      Prints every direct and indirect referrer, not only the direct ones.
      With --tree, prints repeated subtrees in full.

  --as=(buildfile|label|output)
      How each target of the list is printed (see "qb help ls").

  --default-toolchain
      Looks only at targets of the default toolchain.

  -q
      Quiet: no message when nothing matched or nothing references the
      inputs, and no failure when an input matches nothing.

  --testonly=(true|false)
  --type=(action|copy|executable|group|loadable_module|shared_library|
          source_set|static_library)
      Restrict the list (see "qb help ls"). A value they do not know fails
      the command.

  --tree
      Prints an indented tree of referrers instead of a list. A target met
      a second time is printed with "..." and its referrers left out.
      --as, --testonly and --type do not apply.

Examples (target input)

  qb refs out/Debug //base:base
      The targets that depend directly on //base:base.

  qb refs out/Debug "//base/*" --all --testonly=true
      Every test target that depends on something in //base, directly or
      not.

  qb refs out/Debug //base --tree
      The dependents of //base:base as a tree.

Examples (file input)

  qb refs out/Debug base/macros.h
      The targets that list //base/macros.h.

  qb refs out/Debug base/macros.h --all --type=executable
      The programs that use that file, directly or through libraries.

  qb refs out/Debug @changed_files.txt
      The targets that list any of the files of changed_files.txt.
)";

namespace {

using ReferrerMap = std::multimap<const Target*, const Target*>;

// Compares labels, not addresses, which can differ between runs. Two targets whose labels compare
// equal count as one in a TargetSet.
struct LabelOrder {
  bool operator()(const Target* a, const Target* b) const {
    return a->label() < b->label();
  }
};

// Results keep label order, so every rendering is the same on every run.
using TargetSet = std::set<const Target*, LabelOrder>;

// The arguments after the build directory, each response file replaced by
// its trimmed, non-empty lines. False after printing an error.
bool ExpandInputs(const std::vector<std::string>& args,
                  std::vector<std::string>* inputs) {
  // Index 0 is the build directory. Lines of a response file are added as they stand, so a line
  // that itself starts with "@" is not expanded again.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The test for an empty argument protects the access to its first character.
    if (arg.empty() || arg[0] != '@') {
      inputs->push_back(arg);
      continue;
    }
    std::string path = arg.substr(1);
    std::string contents;
    if (!ReadCommandLineFile(path, &contents)) {
      PrintError("Response file " + path + " not found.");
      return false;
    }
    for (std::string& line : SplitOnChar(contents, '\n', SplitWhitespace::kTrim,
                                         SplitEmpty::kDrop))
      inputs->push_back(std::move(line));
  }
  return true;
}

// Compares by address, so the config must be the very object that the targets' lists point to.
bool HasConfig(const Target::LabelConfigVector& configs, const Config* config) {
  for (const LabelConfigPair& pair : configs) {
    if (pair.ptr == config) return true;
  }
  return false;
}

// Turns every dependency around: if app depends on base and log, the map gets base to app and log
// to app. Entries with the same key keep the order in which they were added, so the referrers of a
// target come out in the order of `targets`. The keys themselves are sorted by address, so the map
// is suited to lookups, not to ordered output.
ReferrerMap BuildReferrerMap(const std::vector<const Target*>& targets) {
  ReferrerMap map;
  for (const Target* target : targets) {
    ForEachDep(target, DepKinds::kAll, [&](const LabelTargetPair& dep) {
      map.emplace(dep.ptr, target);
    });
  }
  return map;
}

// Prints `root` and, indented below it, the tree of what refers to it; the
// number of lines printed. With `seen` a target met again is printed once
// more, marked "..." when it has referrers, without them.
int PrintReferrerTree(const ReferrerMap& map, const Target* root,
                      TargetSet* seen) {
  // An explicit stack of the referrer lists being printed, not recursion: a
  // chain of dependencies can be far deeper than the call stack.
  struct Pending {
    // The referrers of one printed target that are still to be printed. The map is not changed
    // during the walk, so the iterators stay valid.
    ReferrerMap::const_iterator next;
    ReferrerMap::const_iterator end;
  };
  std::vector<Pending> stack;
  int count = 0;
  // The stack holds one entry per open ancestor, so its size is the depth: the root is printed
  // without indent, its referrers with two spaces, theirs with four. The line has to be built
  // before this target's own referrers are pushed.
  auto print = [&](const Target* target) {
    std::string line(stack.size() * 2, ' ');
    line +=
        target->label().GetUserVisibleName(!target->settings()->is_default());
    auto [begin, end] = map.equal_range(target);
    ++count;
    // A failed insert means that the target was printed before, perhaps under an earlier root,
    // since the caller shares the set among roots. Without a set each occurrence is expanded in
    // full, which ends only on a graph without cycles.
    if (seen && !seen->insert(target).second) {
      if (begin != end) line += "...";
      PrintDecorated(line + "\n", TextDecoration::Plain);
      return;
    }
    PrintDecorated(line + "\n", TextDecoration::Plain);
    if (begin != end) stack.push_back({begin, end});
  };
  print(root);
  while (!stack.empty()) {
    Pending& pending = stack.back();
    if (pending.next == pending.end) {
      // Dropping a finished list also takes the indent back to the level of its parent.
      stack.pop_back();
      continue;
    }
    // The iterator is advanced before print runs. That order matters, because print may push onto
    // the stack and move its entries, after which `pending` must not be touched.
    print((pending.next++)->second);
  }
  return count;
}

// Adds every target that refers to `target`, directly or not, to `results`.
void CollectReferrersRecursively(const ReferrerMap& map, const Target* target,
                                 TargetSet* results) {
  // A worklist, not recursion, for the same reason as above.
  std::vector<const Target*> pending = {target};
  // Where app depends on lib and lib on base, starting from base adds lib, then app, but not base
  // itself.
  while (!pending.empty()) {
    const Target* referred = pending.back();
    pending.pop_back();
    auto [begin, end] = map.equal_range(referred);
    for (auto it = begin; it != end; ++it) {
      // Only a newly added target is queued, which bounds the work and ends it even on a cycle.
      // The caller can share `results` between calls, because after each call the referrers of
      // every target in it are in it too.
      if (results->insert(it->second).second) pending.push_back(it->second);
    }
  }
}

}  // namespace

int RunRefsCommand(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    PrintError("You're holding it wrong.",
               "Usage: \"qb refs <out_dir> (<label_pattern>|<file>)*\"");
    return 1;
  }

  const CommandLine& command_line = *CommandLine::Current();
  const bool tree = command_line.HasSwitch("tree");
  const bool all = command_line.HasSwitch("all");
  const bool default_toolchain_only =
      command_line.HasSwitch(kQuerySwitchDefaultToolchain);
  const bool quiet = command_line.HasSwitch("q");

  Setup* setup = RunSetupForBuildDir(args[0]);
  if (!setup) return 1;

  std::vector<std::string> inputs;
  if (!ExpandInputs(args, &inputs)) return 1;

  CommandLineInputs found;
  if (!ResolveCommandLineInputs(*setup, inputs, default_toolchain_only,
                                &found))
    return 1;
  const UniqueVector<const Target*>& target_matches = found.targets;
  const UniqueVector<const Config*>& configs = found.configs;
  const UniqueVector<SourceFile>& files = found.files;

  const std::vector<const Target*> all_targets =
      setup->builder().GetAllGeneratedTargets();
  const Label default_toolchain = setup->loader()->GetDefaultToolchain();
  // Targets that name a given file or config. One that names several of them is entered once.
  UniqueVector<const Target*> explicit_matches;
  for (const SourceFile& file : files) {
    std::vector<FileReference> refs;
    GetTargetsReferencingFile(default_toolchain, all_targets, file,
                              default_toolchain_only, &refs);
    for (const FileReference& ref : refs) explicit_matches.PushBack(ref.target);
  }
  for (const Config* config : configs) {
    for (const Target* target : all_targets) {
      // The loop runs over targets of all toolchains, so the restriction has to be applied here by
      // hand.
      if (default_toolchain_only && !target->settings()->is_default()) continue;
      if (HasConfig(target->configs(), config) ||
          HasConfig(target->public_configs(), config))
        explicit_matches.PushBack(target);
    }
  }

  // Tests the explicit matches, not the files, so a file that no target names ends here. A config
  // that no target lists does not: it exists, and gets the message at the end instead. With -q an
  // unmatched input runs on and exits with 0.
  if (!quiet && target_matches.empty() && configs.empty() &&
      explicit_matches.empty()) {
    PrintDecorated("The input matches no targets, configs, or files.\n",
                   TextDecoration::Yellow);
    return 1;
  }

  const ReferrerMap referrers = BuildReferrerMap(all_targets);
  size_t count = 0;
  if (tree) {
    TargetSet seen;
    // A null set makes the tree repeat whole subtrees, which is what --all means here.
    TargetSet* seen_or_null = all ? nullptr : &seen;
    for (const Target* match : target_matches) {
      // A matched target is not printed as a root; the trees start at its dependents. An explicit
      // match below is a root itself, as it is already a referrer.
      auto [begin, end] = referrers.equal_range(match);
      for (auto it = begin; it != end; ++it)
        count += PrintReferrerTree(referrers, it->second, seen_or_null);
    }
    for (const Target* match : explicit_matches)
      count += PrintReferrerTree(referrers, match, seen_or_null);
  } else {
    TargetSet results;
    if (all) {
      for (const Target* match : target_matches)
        CollectReferrersRecursively(referrers, match, &results);
      for (const Target* match : explicit_matches) {
        // Inserted by hand because the collecting call leaves out its starting target. The matched
        // targets above are not inserted, so one of them is listed only if it depends on another
        // match.
        results.insert(match);
        CollectReferrersRecursively(referrers, match, &results);
      }
    } else {
      for (const Target* match : target_matches) {
        auto [begin, end] = referrers.equal_range(match);
        for (auto it = begin; it != end; ++it) results.insert(it->second);
      }
      for (const Target* match : explicit_matches) results.insert(match);
    }
    // Taken before the list is printed, so the closing message depends on whether referrers exist
    // and not on what --type or --testonly leave of them.
    count = results.size();
    std::vector<const Target*> list(results.begin(), results.end());
    if (!PrintTargetList(ReadTargetListSwitches(command_line), &list))
      return 1;
  }

  // For a tree the count is the number of lines printed, for a list the number of distinct
  // referrers. Finding none still exits with 0.
  if (!quiet && count == 0)
    PrintDecorated("Nothing references this.\n", TextDecoration::Yellow);
  return 0;
}
