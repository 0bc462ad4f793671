# Asking to compile the top of a chain of 20,000 groups replaces each group
# by what it holds, down to the one target at the bottom; a 1 MB stack could
# not follow that one call per group.
set -e
ulimit -s 1024
request='{"files":["//base.cc"],"additional_compile_targets":["//:g19999","//:g9"],"test_targets":[]}'
want='{"compile_targets":["//:base"],"status":"Found dependency","test_targets":[]}'
got=$(printf '%s' "$request" | "$QB" analyze out - -)
if [ "$got" != "$want" ]; then
  printf 'expected: %s\nactual: %s\n' "$want" "$got"
  exit 1
fi
