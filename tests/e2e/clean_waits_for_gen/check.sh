#!/bin/sh
# clean takes the lock gen takes: held up by a run of qb (here a holder of
# the lock standing for a gen), it says so and waits, then cleans. The lock
# file itself is kept, so every later run locks the same file.
set -e
python3 - "$QB" <<'PY'
import fcntl, os, subprocess, sys, time
before = os.stat("out/.qb_lock").st_ino
with open("out/.qb_lock", "a") as lock:
    fcntl.flock(lock, fcntl.LOCK_EX)
    run = subprocess.Popen([sys.argv[1], "clean", "out"],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    time.sleep(1)
    if run.poll() is not None:
        sys.exit("clean did not wait: %r" % run.stdout.read())
    if not os.path.exists("out/toolchain.ninja"):
        sys.exit("clean deleted files while waiting")
    fcntl.flock(lock, fcntl.LOCK_UN)
out = run.communicate()[0].decode()
expected = 'Waiting for another run of qb to finish with "%s/out"...\n' % os.getcwd()
if run.returncode != 0 or out != expected:
    sys.exit("exit code %d, output %r" % (run.returncode, out))
if os.path.exists("out/toolchain.ninja"):
    sys.exit("clean left toolchain.ninja")
if os.stat("out/.qb_lock").st_ino != before:
    sys.exit("the lock file was replaced")
PY

# A gen after the clean regenerates as usual.
"$QB" gen out -q
test -f out/toolchain.ninja
