#!/usr/bin/env python3
"""Times qb's JSON writers against qb gen on the same synthetic trees.

On trees from make_tree.py (public-deps shape unless --shape says
otherwise) of each size in --libs it times qb gen and each command of
COMMANDS, alternating round by round so that a busy machine slows all of
them alike, and prints the medians, each command's ratio to gen with its
goal, and the peak resident memory of each (/usr/bin/time -v) with its
ratio to gen's. Every timed run writes its JSON file afresh (the file is
removed first), so the figures are those of a real write, not of the
unchanged file that is compared and left alone. The memory of each command
at each size shows whether it grows with the tree alone.

A command is one row of COMMANDS: its name, its arguments after
`qb gen OUT -q`, the file it writes in OUT, and the most it may take as a
multiple of gen's time and of gen's peak memory.

Usage: json_writers.py --qb PATH [--work DIR] [--libs N | --sizes N,N,...]
                       [--sources M] [--deps K] [--executables E]
                       [--rounds R] [--shape private|public|layered]
                       [--only NAME,...]
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_tree  # noqa: E402
from compare import make, time_v  # noqa: E402
from timing import goal_line, spread, time_rounds  # noqa: E402

OUT = "out_json"

# (name, arguments after gen, file written, time goal, memory goal), both
# goals as multiples of plain gen's.
COMMANDS = [
    ("gen --ide=json", ["--ide=json"], "project.json", 1.5, 2.0),
    ("gen --export-compile-commands", ["--export-compile-commands"],
     "compile_commands.json", 1.5, 2.0),
]


def command_line(qb, args, written):
    """The shell command removing `written` and then running gen: the file
    is written anew every time."""
    path = os.path.join(OUT, written) if written else ""
    gen = " ".join([qb, "gen", OUT, "-q"] + args)
    if not path:
        return ["sh", "-c", gen]
    return ["sh", "-c", "rm -f %s && %s" % (path, gen)]


def measure(args, qb, libs, commands):
    """Medians and peak memory of gen and `commands` on the tree of `libs`."""
    root = make(args.work, libs, args.sources, args.deps, args.executables,
                args.shape)
    steps = [("qb gen", command_line(qb, [], None))]
    steps += [(name, command_line(qb, extra, written))
              for name, extra, written, _, _ in commands]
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
    for _, _, written, _, _ in commands:
        size = os.path.getsize(os.path.join(root, OUT, written))
        print("  %-30s %9.1f MB" % (written, size / 1e6))
    return med, rss


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--qb", required=True, help="the qb binary")
    parser.add_argument("--work", default="/tmp/qb_bench",
                        help="where the trees are made and kept")
    make_tree.add_size_arguments(parser)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--shape", default="public",
                        choices=["private", "public", "layered"])
    parser.add_argument("--sizes", default="",
                        help="comma-separated library counts, one tree each")
    parser.add_argument("--only", default="",
                        help="comma-separated names of COMMANDS to time")
    args = parser.parse_args(argv)
    sizes = [args.libs if "--libs" in argv else 2000]
    if args.sizes:
        sizes = [int(n) for n in args.sizes.split(",") if n]
    qb = os.path.abspath(args.qb)
    os.makedirs(args.work, exist_ok=True)
    commands = COMMANDS
    if args.only:
        wanted = set(args.only.split(","))
        commands = [c for c in COMMANDS if c[0] in wanted or
                    c[0].split(" ", 1)[-1] in wanted]

    results = [(libs, measure(args, qb, libs, commands)) for libs in sizes]

    print("goals:")
    for libs, (med, rss) in results:
        for name, _, _, time_limit, memory_limit in commands:
            goal_line("%s / qb gen, time, %d libraries" % (name, libs),
                      med[name] / med["qb gen"], time_limit, width=62)
            goal_line("%s / qb gen, peak memory, %d libraries" % (name, libs),
                      rss[name] / rss["qb gen"], memory_limit, width=62)
    if len(results) > 1:
        print("peak memory per library (KB), which stays level when it grows "
              "with the tree:")
        for name in ["qb gen"] + [c[0] for c in commands]:
            print("  %-30s %s" % (name, "  ".join(
                "%d: %6.1f" % (libs, rss[name] / libs)
                for libs, (_, rss) in results)))


if __name__ == "__main__":
    main(sys.argv[1:])
