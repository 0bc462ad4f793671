#!/bin/sh
# A working directory deleted under the shell is reported as what it is,
# not as a missing .qb file.
set -e
touch .qb
mkdir gone
cd gone
rmdir ../gone
set +e
out=$("$QB" gen out)
rc=$?
set -e
[ "$rc" = 1 ] || { echo "exit code $rc"; echo "$out"; exit 1; }
[ "$out" = "ERROR Can't find source root.
I could not get the current directory (No such file or directory)." ] || { echo "$out"; exit 1; }
