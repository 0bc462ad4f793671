#!/usr/bin/env python3
"""Times qb check against qb gen on a synthetic tree, and check's scaling.

On a tree from make_tree.py --list-headers (every library lists its header
in `public`, every source includes its own and its dependencies' headers)
it times, in one run and alternating round by round so that a busy machine
slows all of them alike:
  qb gen                  (into an existing build dir)
  qb check                (default thread count)
  qb check --threads=N    for each N of --threads
and prints the medians, the goal that check takes at most 3 times as long
as gen, and how check's time changes with the thread count. The load
average is printed before and after, since the figures mean little on a
machine that is busy with other work.

Usage: header_check.py --qb PATH [--work DIR] [--libs N] [--sources M]
                       [--deps K] [--executables E] [--rounds R]
                       [--threads 1,2,4,8]
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_tree  # noqa: E402
from timing import goal_line, run, spread, time_rounds  # noqa: E402


def make(work, libs, sources, deps, executables):
    """The tree for these sizes under `work`, made once and then reused."""
    root = os.path.join(work, "tree_headers_%d_%d_%d_%d" % (
        libs, sources, deps, executables))
    if not os.path.exists(os.path.join(root, "BUILD.qb")):
        make_tree.main([root, "--libs", str(libs), "--sources", str(sources),
                        "--deps", str(deps), "--executables",
                        str(executables), "--list-headers"])
    return root


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--qb", required=True, help="the qb binary")
    parser.add_argument("--work", default="/tmp/qb_bench",
                        help="where the trees are made and kept")
    make_tree.add_size_arguments(parser)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--threads", default="1,2,4,8",
                        help="comma-separated thread counts for check")
    args = parser.parse_args(argv)
    qb = os.path.abspath(args.qb)
    os.makedirs(args.work, exist_ok=True)

    root = make(args.work, args.libs, args.sources, args.deps,
                args.executables)
    print("tree: %d libraries of %d sources, %d deps each, %d executables"
          % (args.libs, args.sources, args.deps, args.executables))
    print("load average before: %s (%d processors)"
          % (load_average(), os.cpu_count()))

    counts = [int(n) for n in args.threads.split(",") if n]
    steps = [("qb gen", [qb, "gen", "out", "-q"]),
             ("qb check", [qb, "check", "out", "-q"])]
    steps += [("qb check --threads=%d" % n,
               [qb, "check", "out", "-q", "--threads=%d" % n])
              for n in counts]

    times, med = time_rounds(steps, root, args.rounds)

    print("medians of %d alternating rounds:" % args.rounds)
    for name, _ in steps:
        print("  %-24s %s" % (name, spread(times[name])))
    print("load average after: %s" % load_average())

    ratio = med["qb check"] / med["qb gen"]
    print("goal:")
    goal_line("qb check / qb gen", ratio, 3, width=40)
    if counts:
        base = med["qb check --threads=%d" % counts[0]]
        print("scaling of qb check (time with %d thread(s) / time with N):"
              % counts[0])
        for n in counts[1:]:
            print("  N=%-3d %6.2fx" % (n, base / med["qb check --threads=%d"
                                                   % n]))


if __name__ == "__main__":
    main(sys.argv[1:])
