#!/usr/bin/env python3
"""Times qb gen against CMake and against Ninja's load of qb's output.

On a synthetic tree from make_tree.py it times, in one run and alternating
round by round so that a busy machine slows all of them alike:
  qb gen              (default thread count, into an existing build dir)
  qb gen --threads=1
  qb gen --threads=8
  cmake -G Ninja      (re-configuring an existing build dir; the one-time
                       compiler detection is left out)
  ninja -t targets all on qb's output (Ninja loading every file qb wrote)
and prints the medians with the ratios the goals are stated in. With
--growth it then reports how qb's time and peak memory (/usr/bin/time -v)
grow with the number of libraries.

With --scaling it instead measures, for each tree shape of --shapes
(make_tree.py's public-deps and layered trees unless given), in one run:
  qb gen at --threads 1, 2, 4 and 8 and Ninja's load of the same output on
  the --libs tree (alternating rounds, medians);
  qb's peak resident memory at each of --scaling-sizes libraries;
and checks the ratios against the scaling goals (threads=1 at least 4 times
threads=8, memory at 4,000 libraries at most 5 times that at 1,000, qb at
most half of Ninja's load).

Usage: compare.py --qb PATH [--work DIR] [--libs N] [--sources M] [--deps K]
                  [--executables E] [--rounds R] [--growth 500,2000,8000]
                  [--no-cmake] [--shape private|public|layered]
                  [--scaling] [--shapes public,layered]
                  [--scaling-sizes 1000,4000,16000]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_tree  # noqa: E402
from timing import goal_line, ms, run, spread, time_rounds  # noqa: E402


def make(work, libs, sources, deps, executables, shape="private"):
    """The tree for these sizes under `work`, made once and then reused."""
    name = "tree_%d_%d_%d_%d" % (libs, sources, deps, executables)
    if shape != "private":
        name += "_" + shape
    root = os.path.join(work, name)
    if not os.path.exists(os.path.join(root, "BUILD.qb")):
        make_tree.main([root, "--libs", str(libs), "--sources", str(sources),
                        "--deps", str(deps), "--executables",
                        str(executables), "--shape", shape])
    return root


def time_v(cmd, cwd):
    """Wall seconds and peak resident kilobytes of `cmd` from time -v."""
    proc = subprocess.run(["/usr/bin/time", "-v"] + cmd, cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        sys.exit("command failed: %s\n%s" % (" ".join(cmd),
                                             proc.stderr.decode()))
    err = proc.stderr.decode()
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)",
                     err)
    hours = int(wall.group(1) or 0)
    seconds = hours * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                        err).group(1))
    return seconds, rss


def compare(args, qb):
    root = make(args.work, args.libs, args.sources, args.deps,
                args.executables, args.shape)
    print("%s tree: %d libraries of %d sources, %d deps each, %d executables"
          % (args.shape, args.libs, args.sources, args.deps,
             args.executables))

    qb_gen = [qb, "gen", "out_qb", "-q"]
    steps = [
        ("qb gen", qb_gen),
        ("qb gen --threads=1", qb_gen + ["--threads=1"]),
        ("qb gen --threads=8", qb_gen + ["--threads=8"]),
        ("ninja -t targets all", ["ninja", "-C", "out_qb", "-t", "targets",
                                  "all"]),
    ]
    if not args.no_cmake:
        steps.append(("cmake -G Ninja", ["cmake", "-S", ".", "-B",
                                         "out_cmake", "-G", "Ninja"]))
        if not os.path.exists(os.path.join(root, "out_cmake")):
            print("cmake, first configure (compiler detection included): %s"
                  % ms(run(steps[-1][1], root)))

    times, med = time_rounds(steps, root, args.rounds)

    print("medians of %d alternating rounds:" % args.rounds)
    for name, _ in steps:
        print("  %-22s %s" % (name, spread(times[name])))

    print("goals:")
    if not args.no_cmake:
        goal_line("qb gen / cmake", med["qb gen"] / med["cmake -G Ninja"],
                  0.05, width=44)
    goal_line("qb gen / ninja load of qb's output",
              med["qb gen"] / med["ninja -t targets all"], 1.5, width=44)
    goal_line("qb --threads=1 / qb --threads=8",
              med["qb gen --threads=1"] / med["qb gen --threads=8"], 3, False,
              width=44)


def growth(args, qb):
    sizes = [int(s) for s in args.growth.split(",")]
    print("growth of qb gen (median of 3 runs each, /usr/bin/time -v):")
    print("  %8s %10s %12s %14s" % ("libs", "time", "peak RSS", "time/lib"))
    previous = None
    for libs in sizes:
        root = make(args.work, libs, args.sources, args.deps,
                    args.executables, args.shape)
        out = "out_growth"
        shutil.rmtree(os.path.join(root, out), ignore_errors=True)
        cmd = [qb, "gen", out, "-q"]
        run(cmd, root)
        runs = [time_v(cmd, root) for _ in range(3)]
        seconds = statistics.median(r[0] for r in runs)
        rss = max(r[1] for r in runs)
        line = "  %8d %10s %9.1f MB %11.1f us" % (
            libs, ms(seconds).strip(), rss / 1024.0, seconds / libs * 1e6)
        if previous:
            line += "   x%.2f time, x%.2f memory for x%.2f libraries" % (
                seconds / previous[1], rss / previous[2], libs / previous[0])
        print(line)
        previous = (libs, seconds, rss)


def scaling(args, qb):
    """Thread scaling, memory growth and Ninja's load for each shape."""
    sizes = [int(s) for s in args.scaling_sizes.split(",")]
    thread_counts = [1, 2, 4, 8]
    for shape in args.shapes.split(","):
        root = make(args.work, args.libs, args.sources, args.deps,
                    args.executables, shape)
        print("%s tree: %d libraries of %d sources, %d deps each, "
              "%d executables" % (shape, args.libs, args.sources, args.deps,
                                  args.executables))
        out = "out_scaling"
        steps = [("qb gen --threads=%d" % t,
                  [qb, "gen", out, "-q", "--threads=%d" % t])
                 for t in thread_counts]
        steps.append(("ninja -t targets all",
                      ["ninja", "-C", out, "-t", "targets", "all"]))
        times, med = time_rounds(steps, root, args.rounds)
        print("  medians of %d alternating rounds:" % args.rounds)
        one = med["qb gen --threads=1"]
        for name, _ in steps:
            extra = ""
            if name.startswith("qb"):
                extra = "  x%.2f of --threads=1" % (one / med[name])
            print("    %-22s %s%s" % (name, spread(times[name]), extra))

        print("  peak resident memory of qb gen (max of 3 runs each):")
        rss = {}
        for libs in sizes:
            tree = make(args.work, libs, args.sources, args.deps,
                        args.executables, shape)
            shutil.rmtree(os.path.join(tree, "out_rss"), ignore_errors=True)
            cmd = [qb, "gen", "out_rss", "-q"]
            run(cmd, tree)
            runs = [time_v(cmd, tree) for _ in range(3)]
            rss[libs] = max(r[1] for r in runs)
            print("    %8d libraries %10.1f MB %10s" % (
                libs, rss[libs] / 1024.0,
                ms(statistics.median(r[0] for r in runs)).strip()))
            # The larger trees' outputs take gigabytes of disk.
            shutil.rmtree(os.path.join(tree, "out_rss"), ignore_errors=True)

        print("  goals:")
        goal_line("qb --threads=1 / qb --threads=8",
                  one / med["qb gen --threads=8"], 4, False)
        goal_line("qb gen (default threads) / ninja load", med[
            "qb gen --threads=%d" % default_threads()] /
                  med["ninja -t targets all"], 0.5)
        if 1000 in rss and 4000 in rss:
            goal_line("peak memory at 4,000 / at 1,000 libraries",
                      rss[4000] / rss[1000], 5)


def default_threads():
    """The thread count qb picks without --threads, among those timed."""
    count = max(8, (os.cpu_count() or 1) // 2 - 1)
    return min([1, 2, 4, 8], key=lambda t: abs(t - count))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--qb", required=True, help="the qb binary")
    parser.add_argument("--work", default="/tmp/qb_bench",
                        help="where the trees are made and kept")
    make_tree.add_size_arguments(parser)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--growth", default="",
                        help="comma-separated library counts, e.g. "
                             "500,2000,8000")
    parser.add_argument("--no-cmake", action="store_true")
    parser.add_argument("--shape", default="private",
                        choices=["private", "public", "layered"])
    parser.add_argument("--scaling", action="store_true",
                        help="thread scaling, memory and Ninja load instead "
                             "of the comparison")
    parser.add_argument("--shapes", default="public,layered")
    parser.add_argument("--scaling-sizes", default="1000,4000,16000")
    args = parser.parse_args(argv)
    qb = os.path.abspath(args.qb)
    os.makedirs(args.work, exist_ok=True)
    if args.scaling:
        if args.libs == 500 and "--libs" not in argv:
            args.libs = 2000
        scaling(args, qb)
        return
    compare(args, qb)
    if args.growth:
        growth(args, qb)


if __name__ == "__main__":
    main(sys.argv[1:])
