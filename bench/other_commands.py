#!/usr/bin/env python3
"""Times qb's other commands against qb gen on the same synthetic tree.

On a tree from make_tree.py (public-deps shape unless --shape says
otherwise) it times qb gen and each command of COMMANDS, alternating round
by round so that a busy machine slows all of them alike, and prints the
medians, each command's ratio to gen with its goal, and the peak resident
memory of each (/usr/bin/time -v). It then does the same on a tree of
--growth times the libraries and checks that each command grows no faster
than the tree: its time there at most --growth-limit times that on the
smaller tree.

A command is one row of COMMANDS: its name, a function giving its command
line (it may write the inputs the command reads into the tree), and the
most it may take as a multiple of gen's time.

Usage: other_commands.py --qb PATH [--work DIR] [--libs N] [--sources M]
                         [--deps K] [--executables E] [--rounds R]
                         [--shape private|public|layered]
                         [--growth F] [--growth-limit L] [--only NAME,...]
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_tree  # noqa: E402
from compare import make, time_v  # noqa: E402
from timing import goal_line, ms, spread, time_rounds  # noqa: E402

OUT = "out_other"


def analyze_command(qb, root):
    """qb analyze of one changed source of the bottom library, asking for
    "all": the change reaches the most targets there."""
    request = os.path.join(root, "analyze_request.json")
    with open(request, "w") as f:
        json.dump({"files": ["//libs/lib00000/src00.cc"],
                   "test_targets": [],
                   "additional_compile_targets": ["all"]}, f)
    return [qb, "analyze", OUT, request,
            os.path.join(root, "analyze_answer.json")]


# (name, command line for (qb, tree root), goal as a multiple of gen).
COMMANDS = [
    ("qb analyze", analyze_command, 1.5),
]


def measure(args, qb, libs, commands):
    """Medians and peak memory of gen and `commands` on the tree of `libs`."""
    root = make(args.work, libs, args.sources, args.deps, args.executables,
                args.shape)
    steps = [("qb gen", [qb, "gen", OUT, "-q"])]
    steps += [(name, build(qb, root)) for name, build, _ in commands]
    times, med = time_rounds(steps, root, args.rounds)
    rss = {name: max(time_v(cmd, root)[1] for _ in range(3))
           for name, cmd in steps}
    print("%s tree: %d libraries of %d sources, %d deps each, "
          "%d executables; medians of %d alternating rounds:"
          % (args.shape, libs, args.sources, args.deps, args.executables,
             args.rounds))
    for name, _ in steps:
        print("  %-14s %s   peak %7.1f MB   x%.2f gen" % (
            name, spread(times[name]), rss[name] / 1024.0,
            med[name] / med["qb gen"]))
    return med


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--qb", required=True, help="the qb binary")
    parser.add_argument("--work", default="/tmp/qb_bench",
                        help="where the trees are made and kept")
    make_tree.add_size_arguments(parser)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--shape", default="public",
                        choices=["private", "public", "layered"])
    parser.add_argument("--growth", type=int, default=4,
                        help="library factor of the second tree; 0 skips it")
    parser.add_argument("--growth-limit", type=float, default=5,
                        help="most a command's time may grow on that tree")
    parser.add_argument("--only", default="",
                        help="comma-separated names of COMMANDS to time")
    args = parser.parse_args(argv)
    if "--libs" not in argv:
        args.libs = 2000
    qb = os.path.abspath(args.qb)
    os.makedirs(args.work, exist_ok=True)
    commands = COMMANDS
    if args.only:
        wanted = set(args.only.split(","))
        commands = [c for c in COMMANDS if c[0] in wanted or
                    c[0].split(" ", 1)[-1] in wanted]

    small = measure(args, qb, args.libs, commands)
    large = None
    if args.growth:
        large = measure(args, qb, args.libs * args.growth, commands)

    print("goals:")
    for name, _, limit in commands:
        goal_line("%s / qb gen at %d libraries" % (name, args.libs),
                  small[name] / small["qb gen"], limit)
        if large:
            goal_line("%s at %d / at %d libraries" % (
                name, args.libs * args.growth, args.libs),
                large[name] / small[name], args.growth_limit)
    if large:
        print("  (qb gen itself grew x%.2f, %s to %s)" % (
            large["qb gen"] / small["qb gen"], ms(small["qb gen"]).strip(),
            ms(large["qb gen"]).strip()))


if __name__ == "__main__":
    main(sys.argv[1:])
