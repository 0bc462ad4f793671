"""Timing helpers shared by the benchmark scripts."""
import statistics
import subprocess
import sys
import time


def run(cmd, cwd):
    """Runs `cmd` and returns its wall time in seconds; fails loudly."""
    start = time.perf_counter()
    proc = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit("command failed: %s\n%s" % (" ".join(cmd),
                                             proc.stdout.decode()))
    return elapsed


def ms(seconds):
    return "%8.1f ms" % (seconds * 1000)


def time_rounds(steps, cwd, rounds):
    """Times each (name, command) of `steps`, returning the wall times of
    each name and their medians.

    Every command runs once untimed first, so that build directories exist
    and caches are warm; the rounds then alternate the commands, so that a
    busy machine slows all of them alike.
    """
    for _, cmd in steps:
        run(cmd, cwd)
    times = {name: [] for name, _ in steps}
    for _ in range(rounds):
        for name, cmd in steps:
            times[name].append(run(cmd, cwd))
    med = {name: statistics.median(t) for name, t in times.items()}
    return times, med


def spread(times):
    """The median of `times` with their minimum and maximum."""
    return "%s   (min %s, max %s)" % (ms(statistics.median(times)),
                                      ms(min(times)).strip(),
                                      ms(max(times)).strip())


def goal_line(text, value, limit, at_most=True, width=50):
    """Prints a goal: `value` against `limit`, met or missed."""
    ok = value <= limit if at_most else value >= limit
    print("  %-*s %6.3f  %s %-5g %s" % (width, text, value,
                                        "<=" if at_most else ">=", limit,
                                        "met" if ok else "MISSED"))
