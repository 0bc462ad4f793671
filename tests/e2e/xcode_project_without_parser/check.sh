#!/bin/sh
# The Xcode project case, run with a qb that has no parser installed beside
# it, counts as skipped (exit code 77), never as passed; under CI=true the
# skip is a failure, so that CI cannot lose the check unnoticed.
set -e
here=$(cd "$(dirname "$0")" && pwd)
mkdir bin
ln -s "$QB" bin/qb
rc=0
env -u CI python3 "$here/../../run_case.py" bin/qb "$here/../xcode_project" \
  > local.log 2>&1 || rc=$?
[ "$rc" = 77 ] || { echo "without the parser: exit code $rc, expected 77"; cat local.log; exit 1; }
grep -q '^SKIP: ' local.log || { cat local.log; exit 1; }
rc=0
CI=true python3 "$here/../../run_case.py" bin/qb "$here/../xcode_project" \
  > ci.log 2>&1 || rc=$?
[ "$rc" = 1 ] || { echo "under CI=true: exit code $rc, expected 1"; cat ci.log; exit 1; }
grep -q '^FAIL: check skipped under CI=true' ci.log || { cat ci.log; exit 1; }
