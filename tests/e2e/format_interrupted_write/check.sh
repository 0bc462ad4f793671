#!/bin/sh
# format killed or interrupted in the middle of writing the user's file
# leaves the file as it was, never cut short or empty; the next run formats
# it.
set -e
[ -f "$QB_WRITE_STOP" ] || { echo "QB_WRITE_STOP does not name the preload library"; exit 1; }
cp BUILD.qb original.qb
chmod 640 BUILD.qb

for signal in 9 2 9 2 9; do
  set +e
  LD_PRELOAD="$QB_WRITE_STOP" QB_STOP_AT=BUILD.qb QB_STOP_SIGNAL=$signal \
    "$QB" format BUILD.qb > stopped.log 2>&1
  rc=$?
  set -e
  [ "$rc" -ne 0 ] || { echo "format was not stopped"; exit 1; }
  cmp original.qb BUILD.qb || { echo "BUILD.qb changed by signal $signal"; exit 1; }
done

"$QB" format -q BUILD.qb
[ "$(cat BUILD.qb)" = 'group("g") {
  deps = [
    ":a",
    ":b",
  ]
}' ]
# The rewritten file keeps the permissions of the one it replaced.
[ "$(stat -c %a BUILD.qb)" = 640 ]
