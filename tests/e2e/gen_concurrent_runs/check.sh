#!/bin/sh
# Two runs that write one build directory follow each other: a user's
# "gen --args" racing Ninja's regeneration (a plain gen) always leaves every
# target's Ninja file built from the arguments args.qb holds. A run that
# finds the directory taken says so and waits.
set -e
here=$(dirname "$0")
python3 "$here/../../../bench/make_tree.py" tree --libs 1000 --sources 1 > /dev/null
cd tree
printf 'declare_args() {\n  opt_level = 0\n}\n\nconfig("defaults") {\n  cflags = [ "-O2" ]\n  defines = [ "OPT_LEVEL=$opt_level" ]\n}\n' > build/BUILD.qb
"$QB" gen out -q

for round in 1 2 3 4 5 6 7 8 9 10; do
  "$QB" gen out -q > regen.log 2>&1 &
  "$QB" gen out "--args=opt_level = $round" -q > user.log 2>&1
  wait $!
  value=$(sed -n 's/^opt_level = //p' out/args.qb)
  stale=$(grep -L -r -e "-DOPT_LEVEL=$value " --include='*.ninja' out/obj | wc -l)
  [ "$stale" = 0 ] || { echo "round $round: $stale files without opt_level = $value"; exit 1; }
done
[ "$(cd out && ninja -n -d explain 2>&1 | grep -c 'build.ninja')" = 0 ] || { echo "Ninja would regenerate"; exit 1; }

# A run held up by another: it says so, and goes on once the other is done.
python3 - "$QB" <<'PY'
import fcntl, subprocess, sys, time
with open("out/.qb_lock", "a") as lock:
    fcntl.flock(lock, fcntl.LOCK_EX)
    run = subprocess.Popen([sys.argv[1], "gen", "out", "-q"],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    time.sleep(1)
    if run.poll() is not None:
        sys.exit("gen did not wait: %r" % run.stdout.read())
    fcntl.flock(lock, fcntl.LOCK_UN)
out = run.communicate()[0].decode()
import os
expected = 'Waiting for another run of qb to finish with "%s/out"...\n' % os.getcwd()
if run.returncode != 0 or out != expected:
    sys.exit("exit code %d, output %r" % (run.returncode, out))
PY
