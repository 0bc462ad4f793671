# The chain is longer than a 1 MB stack could follow one call per link:
# the answer must not depend on how deep the graph is.
set -e
ulimit -s 1024
request='{"files":["//base.cc"],"additional_compile_targets":["//:app"],"test_targets":["//:app"]}'
want='{"compile_targets":["//:app"],"status":"Found dependency","test_targets":["//:app"]}'
got=$(printf '%s' "$request" | "$QB" analyze out - -)
if [ "$got" != "$want" ]; then
  printf 'expected: %s\nactual: %s\n' "$want" "$got"
  exit 1
fi
