#!/bin/sh
# A command whose output cannot be written (a full device, a closed standard
# output) fails with a message on standard error instead of exiting 0; a
# reader that stops early (qb help | head -1) gets no complaint.
set -e

# expect_error REASON COMMAND... (standard output already redirected by the caller)
check_error() {
  [ "$1" = 1 ] || { echo "exit code $1 for $3"; cat err.log; exit 1; }
  [ "$(cat err.log)" = "ERROR Unable to write to standard output ($2)." ] ||
    { echo "for $3:"; cat err.log; exit 1; }
}

full="No space left on device"
set +e
"$QB" ls out > /dev/full 2> err.log; rc=$?
set -e
check_error $rc "$full" "ls > /dev/full"

set +e
"$QB" desc out //app:app sources > /dev/full 2> err.log; rc=$?
set -e
check_error $rc "$full" "desc > /dev/full"

# More output than one buffer holds fails part way through.
set +e
"$QB" help all > /dev/full 2> err.log; rc=$?
set -e
check_error $rc "$full" "help all > /dev/full"

set +e
"$QB" ls out >&- 2> err.log; rc=$?
set -e
check_error $rc "Bad file descriptor" "ls >&-"

# With standard output closed, the output must not land in a file gen opens.
cp -r out gen_out
set +e
"$QB" gen gen_out >&- 2> err.log; rc=$?
set -e
check_error $rc "Bad file descriptor" "gen >&-"
! grep -rq "Done\. " gen_out
(cd gen_out && ninja -n > /dev/null)

# A reader that stops early, whether the writer dies of SIGPIPE or, with the
# signal ignored, sees the pipe closed.
"$QB" help all 2> err.log | head -1 > /dev/null
[ ! -s err.log ] || { cat err.log; exit 1; }
(trap '' PIPE; "$QB" help all 2> err.log | head -1 > /dev/null)
[ ! -s err.log ] || { cat err.log; exit 1; }
