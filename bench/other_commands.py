#!/usr/bin/env python3
"""Times qb's other commands against qb gen on the same synthetic tree.

On a tree from make_tree.py (public-deps shape unless --shape says
otherwise) it times qb gen and each command of COMMANDS (analyze, the JSON
project, the compilation database), alternating round by round so that a
busy machine slows all of them alike, and prints the medians, each
command's ratio to gen with its goal, and the peak resident memory of each
(/usr/bin/time -v) with its ratio to gen's. It then does the same on a tree
of --growth times the libraries and checks that each command grows no
faster than the tree: its time there at most --growth-limit times that on
the smaller tree, and its peak memory per library about level.

A command is one row of COMMANDS: its name, a function giving its command
line (it may write the inputs the command reads into the tree), the most it
may take as a multiple of gen's time and of gen's peak memory (None: no
memory goal), and the file it writes in the build directory, if any. A gen
writing a file removes it first, so that the figures are those of a real
write, not of an unchanged file compared and left alone.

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


def gen_writing(extra, written):
    """The command line of a gen with `extra` switches that writes
    `written` anew: the file is removed first."""
    def build(qb, root):
        gen = " ".join([qb, "gen", OUT, "-q"] + extra)
        return ["sh", "-c", "rm -f %s && %s" % (os.path.join(OUT, written),
                                                 gen)]
    return build


# (name, command line for (qb, tree root), time goal, memory goal, file
# written), the goals as multiples of gen's.
COMMANDS = [
    ("qb analyze", analyze_command, 1.5, None, None),
    ("gen --ide=json", gen_writing(["--ide=json"], "project.json"), 1.5, 2.0,
     "project.json"),
    ("gen --export-compile-commands",
     gen_writing(["--export-compile-commands"], "compile_commands.json"), 1.5,
     2.0, "compile_commands.json"),
]


def measure(args, qb, libs, commands):
    """Medians and peak memory of gen and `commands` on the tree of `libs`."""
    root = make(args.work, libs, args.sources, args.deps, args.executables,
                args.shape)
    steps = [("qb gen", [qb, "gen", OUT, "-q"])]
    steps += [(name, build(qb, root)) for name, build, _, _, _ in commands]
    times, med = time_rounds(steps, root, args.rounds)
    rss = {name: max(time_v(cmd, root)[1] for _ in range(3))
           for name, cmd in steps}
    print("%s tree: %d libraries of %d sources, %d deps each, "
          "%d executables; medians of %d alternating rounds:"
          % (args.shape, libs, args.sources, args.deps, args.executables,
             args.rounds))
    for name, _ in steps:
        print("  %-30s %s   peak %7.1f MB   x%.2f gen" % (
            name, spread(times[name]), rss[name] / 1024.0,
            med[name] / med["qb gen"]))
    for *_, written in commands:
        if written:
            size = os.path.getsize(os.path.join(root, OUT, written))
            print("  %-30s %9.1f MB" % (written, size / 1e6))
    return med, rss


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

    small, small_rss = measure(args, qb, args.libs, commands)
    large = None
    if args.growth:
        large, large_rss = measure(args, qb, args.libs * args.growth, commands)

    print("goals:")
    for name, _, limit, memory_limit, _ in commands:
        goal_line("%s / qb gen at %d libraries" % (name, args.libs),
                  small[name] / small["qb gen"], limit, width=62)
        if memory_limit:
            goal_line("%s / qb gen, peak memory" % name,
                      small_rss[name] / small_rss["qb gen"], memory_limit,
                      width=62)
        if large:
            goal_line("%s at %d / at %d libraries" % (
                name, args.libs * args.growth, args.libs),
                large[name] / small[name], args.growth_limit, width=62)
    if large:
        print("  (qb gen itself grew x%.2f, %s to %s)" % (
            large["qb gen"] / small["qb gen"], ms(small["qb gen"]).strip(),
            ms(large["qb gen"]).strip()))
        print("peak memory per library (KB), level when it grows with the "
              "tree:")
        for name in ["qb gen"] + [c[0] for c in commands]:
            print("  %-30s %d: %6.1f  %d: %6.1f" % (
                name, args.libs, small_rss[name] / args.libs,
                args.libs * args.growth,
                large_rss[name] / (args.libs * args.growth)))


if __name__ == "__main__":
    main(sys.argv[1:])
