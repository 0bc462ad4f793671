/*
 * Searches the dependency graph breadth first for chains from one target to another and prints one
 * or all of them. Up to three searches run in a row, each admitting more kinds of dependency, and
 * if they count nothing the same searches run with the targets swapped. They share one
 * PathSearchStats, whose counts decide whether a path is still to be printed and whose known
 * targets let a later path stop where it joins an earlier one. The summary at the end is worded
 * from those counts.
 */
#include "commands/command_path.h"

#include <deque>
#include <map>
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
#include "model/label.h"
#include "model/target.h"
#include "run/setup.h"

const char kPath[] = "path";
const char kPath_HelpShort[] = "path: Find paths between two targets.";
const char kPath_Help[] =
    R"(qb path <out_dir> <target_one> <target_two>

  Finds chains of dependencies between the two targets and prints them, one
  step a line with the kind of each dependency. The targets may be given in
  either order: when the first does not depend on the second, the paths from
  the second to the first are searched.

  Without --all one path is shown: the shortest public path when there is
  one (a public path uses only public_deps, so the first target sees the
  second's public headers), else the shortest path over public and private
  dependencies. Data dependencies count only with --with-data.

Interesting paths

  On large graphs there can be very many paths. The search remembers every
  target already known to lead to the destination and does not search past
  it again, so --all prints the "interesting" paths: each reaches the
  destination or joins, at its last target, a chain printed above.

Options

  --all
      Prints every interesting path, not only one.

  --public
      Considers only public dependencies.

  --with-data
      Also follows data_deps. Cannot be combined with --public.

Example

  qb path out/Debug //app:app //base:base
      The shortest chain by which //app:app depends on //base:base.
)";

namespace {

// Describes a single dependency and also the class of a whole path. kNone marks the first step,
// which no dependency leads to, and a path that ends at the destination itself.
enum class PathEdgeKind { kNone, kPublic, kPrivate, kData };

const char* EdgeKindName(PathEdgeKind kind) {
  switch (kind) {
    case PathEdgeKind::kPublic:
      return "public";
    case PathEdgeKind::kPrivate:
      return "private";
    case PathEdgeKind::kData:
      return "data";
    case PathEdgeKind::kNone:
      break;
  }
  return "";
}

using PathStep = std::pair<const Target*, PathEdgeKind>;
using DependencyPath = std::vector<PathStep>;

// Carried through all searches of one command, so a later search builds on what an earlier one
// found. A target enters known_targets only together with a count, so a total of zero means that
// the map is empty too.
struct PathSearchStats {
  int public_count = 0;
  int other_count = 0;
  // Each target known to lead to the destination, with the class of the
  // path on which it was found.
  std::map<const Target*, PathEdgeKind> known_targets;

  int total() const { return public_count + other_count; }
};

// Prints one target per line. A step holds the kind of the dependency that leads to it, so the
// arrow after step i takes its kind from step i + 1: {A, kNone}, {B, kPublic} prints "A
// --[public]-->" and then "B". The path must not be empty. An implicit_last other than kNone says
// that the last target joins a chain found earlier.
void PrintDependencyPath(const DependencyPath& path,
                         PathEdgeKind implicit_last) {
  // A toolchain is spelled out where it differs from that of the first target, so a path within
  // one toolchain stays short.
  const Label toolchain = path.front().first->label().GetToolchainLabel();
  for (size_t i = 0; i < path.size(); ++i) {
    const Label& label = path[i].first->label();
    PrintDecorated(
        label.GetUserVisibleName(label.GetToolchainLabel() != toolchain),
        TextDecoration::Plain);
    if (i + 1 < path.size()) {
      PrintDecorated(
          std::string(" --[") + EdgeKindName(path[i + 1].second) + "]-->",
          TextDecoration::Dim);
    } else if (implicit_last != PathEdgeKind::kNone) {
      PrintDecorated(std::string(" --> see ") + EdgeKindName(implicit_last) +
                         " chain printed above...",
                     TextDecoration::Dim);
    }
    PrintDecorated("\n", TextDecoration::Plain);
  }
  PrintDecorated("\n", TextDecoration::Plain);
}

// Classes a path by its weakest link and counts it if it makes at least one new target known. Data
// outweighs private and private outweighs public, so private followed by public gives private, and
// joining a known data chain gives data. A path of one target, from a target to itself, is not
// counted.
void RecordFoundPath(const DependencyPath& path, PathEdgeKind implicit_last,
                     PathSearchStats* stats) {
  if (path.size() < 2) return;
  PathEdgeKind kind =
      implicit_last == PathEdgeKind::kNone ? PathEdgeKind::kPublic
                                           : implicit_last;
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i].second == PathEdgeKind::kData) {
      kind = PathEdgeKind::kData;
    } else if (path[i].second == PathEdgeKind::kPrivate &&
               kind == PathEdgeKind::kPublic) {
      kind = PathEdgeKind::kPrivate;
    }
  }
  bool entered = false;
  for (size_t i = 1; i < path.size(); ++i) {
    // The start at index 0 is left out. emplace keeps an existing entry, so a target retains the
    // class of the first path that reached it.
    if (stats->known_targets.emplace(path[i].first, kind).second)
      entered = true;
  }
  if (!entered) return;
  if (kind == PathEdgeKind::kPublic) {
    ++stats->public_count;
  } else {
    ++stats->other_count;
  }
}

// The queue holds whole paths, not targets, so that a hit can be printed at once. First in, first
// out means that shorter paths are taken up before longer ones, and the first hit is a shortest
// one for the kinds allowed.
void SearchDependencyPaths(const Target* from, const Target* to,
                           bool public_only, bool no_data, bool print_all,
                           PathSearchStats* stats) {
  std::deque<DependencyPath> queue;
  queue.push_back({{from, PathEdgeKind::kNone}});
  std::set<const Target*> visited;
  while (!queue.empty()) {
    DependencyPath path = std::move(queue.front());
    queue.pop_front();
    const Target* current = path.back().first;

    // This test must precede the lookup below: after the first hit the destination is itself a
    // known target, and a complete path would be printed as joining an earlier chain.
    if (current == to) {
      // Printing comes before recording, because recording raises the total and would suppress the
      // one path wanted without --all.
      if (print_all || stats->total() == 0)
        PrintDependencyPath(path, PathEdgeKind::kNone);
      RecordFoundPath(path, PathEdgeKind::kNone, stats);
      continue;
    }
    auto known = stats->known_targets.find(current);
    if (known != stats->known_targets.end()) {
      const PathEdgeKind kind = known->second;
      // A known target implies a total above zero, so joining paths are printed with --all and
      // otherwise just counted.
      if (print_all || stats->total() == 0) PrintDependencyPath(path, kind);
      RecordFoundPath(path, kind, stats);
      continue;
    }
    // Each target is expanded once per search, which keeps the search finite. The check follows
    // the known lookup so that a target expanded earlier can still end a joining path.
    if (!visited.insert(current).second) continue;

    auto queue_deps = [&](const LabelTargetVector& deps, PathEdgeKind kind) {
      for (const LabelTargetPair& dep : deps) {
        // Each dependency gets its own copy of the path, since the continuations grow
        // independently.
        DependencyPath next = path;
        next.emplace_back(dep.ptr, kind);
        queue.push_back(std::move(next));
      }
    };
    queue_deps(current->public_deps(), PathEdgeKind::kPublic);
    if (!public_only) queue_deps(current->private_deps(), PathEdgeKind::kPrivate);
    if (!no_data) queue_deps(current->data_deps(), PathEdgeKind::kData);
  }
}

// The one, two or three searches from `from` to `to` that the switches ask
// for.
void RunSearches(const Target* from, const Target* to, bool public_only,
                 bool with_data, bool print_all, PathSearchStats* stats) {
  // The public search goes first so that a public path wins over a shorter private one. With a
  // public chain of three steps and a private one of a single step, the public chain is printed;
  // the later searches find the total above zero and, without --all, only count.
  SearchDependencyPaths(from, to, true, true, print_all, stats);
  if (public_only) return;
  SearchDependencyPaths(from, to, false, true, print_all, stats);
  if (with_data) SearchDependencyPaths(from, to, false, false, print_all, stats);
}

}  // namespace

int RunPathCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) {
    PrintError("You're holding it wrong.",
               "Usage: \"qb path <out_dir> <target_one> <target_two>\"");
    return 1;
  }

  Setup* setup = RunSetupForBuildDir(args[0]);
  if (!setup) return 1;
  const Target* first = ResolveTargetFromCommandLine(*setup, args[1]);
  if (!first) return 1;
  const Target* second = ResolveTargetFromCommandLine(*setup, args[2]);
  if (!second) return 1;

  const CommandLine& command_line = *CommandLine::Current();
  const bool public_only = command_line.HasSwitch("public");
  const bool with_data = command_line.HasSwitch("with-data");
  const bool print_all = command_line.HasSwitch("all");
  if (public_only && with_data) {
    PrintError("Can't use --public with --with-data for 'qb path'.",
               "Your zealous over-use of arguments has inevitably resulted in "
               "an invalid\ncombination of flags.");
    return 1;
  }

  PathSearchStats stats;
  RunSearches(first, second, public_only, with_data, print_all, &stats);
  // Nothing was counted, so the reverse search starts with no known targets left over from the
  // first direction.
  if (stats.total() == 0)
    RunSearches(second, first, public_only, with_data, print_all, &stats);

  // The word tells which kinds were left out of the search, as in "No non-data paths found between
  // these two targets."
  const char* annotation =
      public_only ? "public " : (with_data ? "" : "non-data ");
  const int total = stats.total();
  if (total == 0) {
    PrintDecorated(
        FormatString("No %spaths found between these two targets.\n",
                     annotation),
        TextDecoration::Yellow);
  } else if (total == 1) {
    PrintDecorated(FormatString("1 %spath found.", annotation),
                   TextDecoration::Yellow);
    // With --public every path is public, so saying so would add nothing.
    if (!public_only) {
      PrintDecorated(stats.public_count == 1 ? " It is public."
                                             : " It is not public.",
                     TextDecoration::Plain);
    }
    PrintDecorated("\n", TextDecoration::Plain);
  } else {
    if (print_all) {
      PrintDecorated(FormatString("%d \"interesting\" %spaths found.", total,
                                  annotation),
                     TextDecoration::Yellow);
    } else {
      PrintDecorated(FormatString("Showing one of %d \"interesting\" %spaths.",
                                  total, annotation),
                     TextDecoration::Yellow);
    }
    if (!public_only) {
      PrintDecorated(FormatString(" %d of them are public.", stats.public_count),
                     TextDecoration::Plain);
    }
    PrintDecorated(print_all ? "\n" : "\nUse --all to print all paths.\n",
                   TextDecoration::Plain);
  }
  // Finding no path is an answer, not a failure, and also exits with 0.
  return 0;
}
