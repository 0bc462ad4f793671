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
memory goal), and the file it writes in the build directory, if any.

A gen that writes a file is compared with plain gen in the same state of the
build directory, chosen by --state:
  existing  both run in a build directory where everything is up to date:
            gen compares its Ninja files, the writer its file, and neither
            writes (the default: a gen run again);
  fresh     both run in an empty build directory and write everything;
  rewrite   gen runs in an up-to-date directory but the writer's file is
            removed first: the writer writes its file while gen writes
            nothing, so this ratio weighs a full write against none.
What a state needs (removing the build directory or the file) is done before
each timed run, outside the time.

Usage: other_commands.py --qb PATH [--work DIR] [--libs N] [--sources M]
                         [--deps K] [--executables E] [--rounds R]
                         [--shape private|public|layered]
                         [--state existing|fresh|rewrite]
                         [--growth F] [--growth-limit L] [--only NAME,...]
"""
import argparse
import json
import os
import shutil
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_tree  # noqa: E402
from compare import make, time_v  # noqa: E402
from timing import goal_line, ms, run, spread  # noqa: E402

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


def gen_writing(extra):
    """The command line of a gen with `extra` switches."""
    def build(qb, root):
        return [qb, "gen", OUT, "-q"] + extra
    return build


def preparation(state, root, written, is_gen):
    """What to do before each timed run of a step in `state`: a function,
    or None. `written` is the file the step writes, if any."""
    out = os.path.join(root, OUT)
    if state == "fresh" and (is_gen or written):
        return lambda: shutil.rmtree(out, ignore_errors=True)
    if state == "rewrite" and written:
        path = os.path.join(out, written)
        return lambda: os.path.exists(path) and os.remove(path)
    return None


def time_prepared_rounds(steps, cwd, rounds):
    """Times each (name, prepare, command) of `steps` as time_rounds()
    does, each command once untimed first and then in alternating rounds,
    with prepare() (when given) run untimed before every run."""
    def timed(prepare, cmd):
        if prepare:
            prepare()
        return run(cmd, cwd)
    for _, prepare, cmd in steps:
        timed(prepare, cmd)
    times = {name: [] for name, _, _ in steps}
    for _ in range(rounds):
        for name, prepare, cmd in steps:
            times[name].append(timed(prepare, cmd))
    med = {name: statistics.median(t) for name, t in times.items()}
    return times, med


# (name, command line for (qb, tree root), time goal, memory goal, file
# written), the goals as multiples of gen's.
COMMANDS = [
    ("qb analyze", analyze_command, 1.5, None, None),
    ("gen --ide=json", gen_writing(["--ide=json"]), 1.5, 2.0,
     "project.json"),
    ("gen --export-compile-commands",
     gen_writing(["--export-compile-commands"]), 1.5, 2.0,
     "compile_commands.json"),
]


STATES = {
    "existing": "up to date for every command",
    "fresh": "empty before every gen",
    "rewrite": "up to date, the written file removed before its gen",
}


def measure(args, qb, libs, commands):
    """Medians and peak memory of gen and `commands` on the tree of `libs`."""
    root = make(args.work, libs, args.sources, args.deps, args.executables,
                args.shape)
    steps = [("qb gen", preparation(args.state, root, None, True),
              [qb, "gen", OUT, "-q"])]
    steps += [(name, preparation(args.state, root, written,
                                 name.startswith("gen ")), build(qb, root))
              for name, build, _, _, written in commands]
    times, med = time_prepared_rounds(steps, root, args.rounds)

    def peak(prepare, cmd):
        if prepare:
            prepare()
        return time_v(cmd, root)[1]
    rss = {name: max(peak(prepare, cmd) for _ in range(3))
           for name, prepare, cmd in steps}
    print("%s tree: %d libraries of %d sources, %d deps each, "
          "%d executables; build directory %s; medians of %d alternating "
          "rounds:"
          % (args.shape, libs, args.sources, args.deps, args.executables,
             STATES[args.state], args.rounds))
    for name, _, _ in steps:
        print("  %-30s %s   peak %7.1f MB   x%.2f gen" % (
            name, spread(times[name]), rss[name] / 1024.0,
            med[name] / med["qb gen"]))
    for _, build, _, _, written in commands:
        if written:
            path = os.path.join(root, OUT, written)
            if not os.path.exists(path):
                # A later fresh gen removed it.
                run(build(qb, root), root)
            size = os.path.getsize(path)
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
    parser.add_argument("--state", default="existing", choices=list(STATES),
                        help="the state of the build directory each gen "
                        "finds (see above)")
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
