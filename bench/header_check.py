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

--shape picks make_tree.py's shape: with "public" every library dependency
is a public one, so a library searches the include directories of all the
libraries above it, which is where check used to grow faster than the tree.
--unlisted-headers leaves the headers out of `public`: no target owns them,
so every include is searched through all the include directories without a
match.

--growth 500,2000,4000 also times gen and check (default thread count) on
trees of those library counts, with the other sizes as given, and prints
for each the medians, their ratio, the peak memory of one run of each, and
how much longer each took than at the size before against how much larger
the tree is.

Usage: header_check.py --qb PATH [--work DIR] [--libs N] [--sources M]
                       [--deps K] [--executables E] [--rounds R]
                       [--threads 1,2,4,8] [--shape private|public|layered]
                       [--unlisted-headers] [--growth N1,N2,...]
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_tree  # noqa: E402
from timing import goal_line, ms, spread, time_rounds  # noqa: E402


def make(work, libs, sources, deps, executables, shape="private",
         listed=True):
    """The tree for these sizes under `work`, made once and then reused."""
    root = os.path.join(work, "tree_headers_%d_%d_%d_%d" % (
        libs, sources, deps, executables))
    if shape != "private":
        root += "_" + shape
    if not listed:
        root += "_unlisted"
    if not os.path.exists(os.path.join(root, "BUILD.qb")):
        make_tree.main([root, "--libs", str(libs), "--sources", str(sources),
                        "--deps", str(deps), "--executables",
                        str(executables), "--shape", shape] +
                       (["--list-headers"] if listed else []))
    return root


def peak_memory_mb(cmd, cwd):
    """The peak resident memory of one run of `cmd`, in MB."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit("command failed: %s" % " ".join(cmd))
    return usage.ru_maxrss / 1024.0


def growth(args, qb, sizes):
    """Times gen and check on trees of `sizes` libraries."""
    print("growth with the number of libraries (%s shape%s):"
          % (args.shape, ", unlisted headers" if args.unlisted_headers
             else ""))
    print("  %6s %11s %11s %7s %9s %9s %15s %15s" % (
        "libs", "gen", "check", "ratio", "gen MB", "check MB",
        "gen growth", "check growth"))
    before = None
    for libs in sizes:
        root = make(args.work, libs, args.sources, args.deps,
                    args.executables, args.shape, not args.unlisted_headers)
        steps = [("gen", [qb, "gen", "out", "-q"]),
                 ("check", [qb, "check", "out", "-q"])]
        _, med = time_rounds(steps, root, args.rounds)
        memory = {name: peak_memory_mb(cmd, root) for name, cmd in steps}
        line = "  %6d %10s %10s %7.2f %9.0f %9.0f" % (
            libs, ms(med["gen"]), ms(med["check"]),
            med["check"] / med["gen"], memory["gen"], memory["check"])
        if before:
            size = float(libs) / before[0]
            line += " %6.1fx / %3.1fx %6.1fx / %3.1fx" % (
                med["gen"] / before[1], size, med["check"] / before[2], size)
        print(line)
        before = (libs, med["gen"], med["check"])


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
    parser.add_argument("--shape", default="private",
                        choices=["private", "public", "layered"],
                        help="the shape of make_tree.py")
    parser.add_argument("--unlisted-headers", action="store_true",
                        help="no library lists its header in public")
    parser.add_argument("--growth", default="",
                        help="comma-separated library counts to time gen "
                        "and check at")
    args = parser.parse_args(argv)
    qb = os.path.abspath(args.qb)
    os.makedirs(args.work, exist_ok=True)

    root = make(args.work, args.libs, args.sources, args.deps,
                args.executables, args.shape, not args.unlisted_headers)
    print("tree: %d libraries of %d sources, %d deps each, %d executables, "
          "%s shape%s" % (args.libs, args.sources, args.deps,
                          args.executables, args.shape,
                          ", unlisted headers" if args.unlisted_headers
                          else ""))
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
    sizes = [int(n) for n in args.growth.split(",") if n]
    if sizes:
        growth(args, qb, sizes)


if __name__ == "__main__":
    main(sys.argv[1:])
